// The browser build's delivery and drawing, measured in headless Chromium on a phone's screen:
// for a first and a repeat visit under the fast-4G profile, the bytes transferred and the time
// to the first frame, for the page as voxelhammer-server --web serves it (hashed files,
// compressed copies, long caching, the service worker) beside the same page served plainly (no
// compression, no caching); then level 1's frames a second at device pixel ratio 3 with the
// pixel budget (once it has settled) and with the drawing at the full ratio and shadows, as the
// page drew before it had a budget.
// Usage: node bench_web.js SERVED_URL PLAIN_URL (scripts/bench-web runs it).
'use strict';
const t = require('./page_tools');

const [served, plain] = process.argv.slice(2);
const SECONDS = Number(process.env.VH_BENCH_SECONDS || 5);

async function visit(page, url, traffic) {
  traffic.bytes = 0;
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  const ms = await t.waitFirstFrame(page, 120000);
  await t.sleep(300);
  // The page's own count as well (transferSize of the page and every file it fetched): the
  // protocol's events can miss a response's end on a busy machine; the larger count is kept.
  const counted = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
  return { bytes: Math.max(traffic.bytes, counted), first_frame_ms: Math.round(ms) };
}

async function visits(browser, url, worker) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(t.PHONE_PORTRAIT);
  const traffic = await t.countTraffic(page);
  await traffic.cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: t.FAST_4G.latency, downloadThroughput: t.FAST_4G.download,
    uploadThroughput: t.FAST_4G.upload });
  const first = await visit(page, url, traffic);
  if (worker) await page.evaluate(() => navigator.serviceWorker.ready);
  await t.sleep(1000);
  const repeat = await visit(page, url, traffic);
  if (process.env.VH_BENCH_VERBOSE) console.error(JSON.stringify(traffic.requests, null, 1));
  await context.close();
  return { first, repeat };
}

// Frames a second in level 1, after a name is registered and play is tapped.
async function levelFps(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(t.PHONE_PORTRAIT);
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await t.waitFirstFrame(page);
  await t.sleep(500);
  await t.tapButton(page, 'Canvas/PlayButton');
  const [field] = await t.fields(page);
  await t.tap(page, t.centre(field));
  await page.keyboard.type('Bench' + (Date.now() % 100000));
  await t.sleep(300);
  await t.tapButton(page, 'Canvas/NamePanel/ConfirmButton');
  await page.waitForFunction(() => Module.vhPersisted > 0, { timeout: 20000 });
  await t.startLevel(page);
  await t.sleep(8000); // the level's first frames build its meshes
  await settled(page);
  const state = () => page.evaluate(() => [Module.vhFrames, performance.now(), Module.vhWorkMs,
                                           Module.canvas.width, Module.canvas.height,
                                           Module.vhShadows !== false]);
  const before = await state();
  await t.sleep(SECONDS * 1000);
  const after = await state();
  await context.close();
  const frames = after[0] - before[0];
  return { fps: frames * 1000 / (after[1] - before[1]), main_ms: (after[2] - before[2]) / frames,
           pixels: after[3] * after[4], size: after[3] + 'x' + after[4], shadows: after[5] };
}

// Waits (30 s at most) until the drawing's size and shadows have kept for 4 s: the pixel budget
// has done what it does when frames run long.
async function settled(page) {
  const drawing = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height,
                                             Module.vhShadows !== false].join());
  let last = await drawing(), since = Date.now();
  for (const end = Date.now() + 30000; Date.now() < end && Date.now() - since < 4000;) {
    await t.sleep(500);
    const now = await drawing();
    if (now !== last) { last = now; since = Date.now(); }
  }
}

const kb = n => (n / 1024).toFixed(1).padStart(8) + ' KB';
const ms = n => (String(n) + ' ms').padStart(9);
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : '-').padStart(6);

(async () => {
  const browser = await t.launch();
  try {
    const ours = await visits(browser, served + '/play/', true);
    const theirs = await visits(browser, plain + '/', false);
    console.log('visit (fast 4G, 390x844 at DPR 3)   served            plain        ratio');
    for (const k of ['first', 'repeat']) {
      console.log(`${k.padEnd(7)} bytes transferred    ${kb(ours[k].bytes)}  ${kb(theirs[k].bytes)}  ${ratio(ours[k].bytes, theirs[k].bytes)}`);
      console.log(`${k.padEnd(7)} time to first frame  ${ms(ours[k].first_frame_ms).padStart(11)}  ${ms(theirs[k].first_frame_ms).padStart(11)}  ${ratio(ours[k].first_frame_ms, theirs[k].first_frame_ms)}`);
    }
    const budget = await levelFps(browser, served + '/play/');
    const full = await levelFps(browser, served + '/play/?pixels=1e12');
    console.log('level 1 at DPR 3                     budget            full DPR     ratio');
    console.log(`frames a second              ${budget.fps.toFixed(1).padStart(12)}  ${full.fps.toFixed(1).padStart(12)}  ${ratio(budget.fps, full.fps)}`);
    console.log(`canvas                       ${budget.size.padStart(12)}  ${full.size.padStart(12)}`);
    const yes = v => (v ? 'on' : 'off').padStart(12);
    console.log(`shadows                      ${yes(budget.shadows)}  ${yes(full.shadows)}`);
    console.log(`main thread ms a frame       ${budget.main_ms.toFixed(1).padStart(12)}  ${full.main_ms.toFixed(1).padStart(12)}`);
    console.log(JSON.stringify({ served: ours, plain: theirs, level1: { budget, full } }));
  } finally {
    await browser.close();
  }
})().catch(e => { console.error(e.stack || String(e)); process.exit(1); });
