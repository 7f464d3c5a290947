// What the browser test and the browser benchmark share: Chromium launched as the docs say, a
// phone's viewport, the game's first frame, taps on what the game shows (its own layout, read
// through Module.vhUi), and a count of the bytes each visit transfers.
'use strict';
const puppeteer = require('puppeteer-core');

// Chromium refuses to run as root with its sandbox; elsewhere the sandbox stays.
function chromiumArgs() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  return args;
}

function launch() {
  return puppeteer.launch({
    executablePath: process.env.VH_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: chromiumArgs() });
}

// A phone held upright or turned (CSS pixels, device pixel ratio 3, touch).
const PHONE_PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const PHONE_LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Chromium's fast 4G profile, as its developer tools define it.
const FAST_4G = { download: 9e6 / 8 * 0.9, upload: 1.5e6 / 8 * 0.9, latency: 60 * 2.75 };

const sleep = ms => new Promise(r => setTimeout(r, ms));

async function waitFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.vhFirstFrameMs,
                             { timeout });
  return page.evaluate(() => Module.vhFirstFrameMs);
}

// The game's layout in CSS pixels of the page: buttons and labels with y down.
async function uiState(page) {
  return page.evaluate(() => {
    const ui = Module.vhUi(), c = Module.canvas.getBoundingClientRect();
    const sx = c.width / ui.screen[0], sy = c.height / ui.screen[1];
    const css = r => ({ x: c.left + r[0] * sx, y: c.top + (ui.screen[1] - r[3]) * sy,
                        width: (r[2] - r[0]) * sx, height: (r[3] - r[1]) * sy });
    return {
      arrangement: ui.arrangement, density: ui.density,
      buttons: ui.buttons.map(b => ({ path: b.path, ...css(b.rect) })),
      labels: ui.labels.map(l => ({ path: l.path, text: l.text, size: l.size * sy, ...css(l.rect) }))
    };
  });
}

async function button(page, path) {
  const b = (await uiState(page)).buttons.find(x => x.path === path);
  if (!b) throw new Error('no button ' + path + ' on screen');
  return b;
}

const centre = r => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });

async function tap(page, where) {
  await page.touchscreen.tap(where.x, where.y);
  await sleep(300);
}

async function tapButton(page, path) {
  await tap(page, centre(await button(page, path)));
}

// The game's shown input fields as the page has them (Module.vhEntry), in CSS pixels.
async function fields(page) {
  return page.evaluate(() => {
    const c = Module.canvas.getBoundingClientRect();
    return Module.vhEntry.shown().map(f => {
      const sx = c.width / f.screen[0], sy = c.height / f.screen[1];
      return { text: f.text, x: c.left + f.rect[0] * sx, y: c.top + (f.screen[1] - f.rect[3]) * sy,
               width: (f.rect[2] - f.rect[0]) * sx, height: (f.rect[3] - f.rect[1]) * sy };
    });
  });
}

// Bytes over the wire (what the network layer received, headers included), the page's own and its
// service worker's, and the game's files fetched again from the server (not from the service
// worker's copy or the memory cache).
async function countTraffic(page) {
  const traffic = { bytes: 0, requests: [], refetched: [] };
  const watch = async cdp => {
    await cdp.send('Network.enable');
    const urls = new Map();
    cdp.on('Network.responseReceived', e => {
      urls.set(e.requestId, { url: e.response.url, status: e.response.status,
                              worker: e.response.fromServiceWorker });
    });
    cdp.on('Network.loadingFinished', e => {
      const r = urls.get(e.requestId);
      if (!r) return;
      traffic.bytes += r.worker ? 0 : e.encodedDataLength;
      traffic.requests.push({ ...r, bytes: e.encodedDataLength });
      if (!r.worker && r.status === 200 && /voxelhammer\.[^/]*(js|wasm|data)$/.test(r.url))
        traffic.refetched.push(r.url);
    });
    return cdp;
  };
  traffic.cdp = await watch(await page.createCDPSession());
  const browser = page.browser(), seen = new Set();
  const worker = async target => {
    if (target.type() !== 'service_worker' || seen.has(target)) return;
    seen.add(target);
    try { await watch(await target.createCDPSession()); } catch (e) { /* gone already */ }
  };
  for (const target of browser.targets()) await worker(target);
  browser.on('targetcreated', worker);
  return traffic;
}

// Whether a level or the arena is being played (the page shows its full-screen button).
async function playing(page, timeout) {
  try {
    await page.waitForFunction(() => getComputedStyle(document.getElementById('fullscreen')).display
                               === 'block', { timeout });
    return true;
  } catch (e) {
    return false;
  }
}

// Into level 1 from the menu once a name is registered: confirming the name may already have
// started it; otherwise play does.
async function startLevel(page) {
  if (!(await playing(page, 3000))) {
    await tapButton(page, 'Canvas/PlayButton');
    if (!(await playing(page, 30000))) throw new Error('level 1 did not start');
  }
  // The level opens with the local ad layer's rewarded video: its close control is at the
  // screen's top right corner, 56 reference pixels square, 16 in from the edges.
  await sleep(11000); // its countdown
  const close = await page.evaluate(() => {
    const c = Module.canvas.getBoundingClientRect(), s = Math.min(c.width / 1280, c.height / 720);
    return { x: c.right - 44 * s, y: c.top + 44 * s };
  });
  await tap(page, close);
}

module.exports = { playing, startLevel, launch, chromiumArgs, PHONE_PORTRAIT, PHONE_LANDSCAPE, FAST_4G, sleep,
                   waitFirstFrame, uiState, button, centre, tap, tapButton, fields, countTraffic };
