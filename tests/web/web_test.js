// The browser build end to end: headless Chromium opens the game that voxelhammer-server serves
// at /play, the menu draws, a tap on play opens the name panel, a typed name goes to the score
// server (the page's own origin) and is registered, and the stored name outlives a reload
// (IndexedDB); without a server the page says it plays offline. Usage: node web_test.js SERVER_URL SCREENSHOT_DIR (scripts/test-web runs it).
'use strict';
const puppeteer = require('puppeteer-core');
const assert = require('assert');
const path = require('path');

const [base, shots] = process.argv.slice(2);
const name = 'Web' + Date.now() % 100000;

// Page pixels of reference-screen points: the viewport is the 1280 x 720 reference, y down.
const at = (x, y) => ({ x: 640 + x, y: 360 - y });
const PLAY = at(0, 72), NAME_INPUT = at(0, 43.2), CONFIRM = at(0, -115.2);

async function waitFirstFrame(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.vhFirstFrameMs,
                             { timeout: 60000 });
  return page.evaluate(() => Module.vhFirstFrameMs);
}

// The colours of a screenshot's pixels in a 40 x 20 box about p, read back through the page.
async function pixels(page, png, p) {
  return page.evaluate(async (data, x, y) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(x - 20, y - 10, 40, 20).data, out = [];
    for (let i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]);
    return out;
  }, Buffer.from(png).toString('base64'), p.x, p.y);
}

async function tap(page, p) {
  await page.touchscreen.tap(p.x, p.y);
  await new Promise(r => setTimeout(r, 300));
}

async function post(form) {
  const res = await fetch(base + '/gamedata/veri.php', {
    method: 'POST', body: new URLSearchParams(form).toString(),
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
  return res.text();
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.VH_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist'] });
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: true });
    const errors = [], sent = [];
    page.on('pageerror', e => errors.push(e.message));
    page.on('request', r => { if (r.method() === 'POST') sent.push(r.postData() || ''); });

    const start = Date.now();
    await page.goto(base + '/play/', { waitUntil: 'load' });
    const firstFrame = await waitFirstFrame(page);
    console.log(JSON.stringify({ first_frame_ms: Math.round(firstFrame),
                                 load_to_frame_ms: Date.now() - start }));
    await new Promise(r => setTimeout(r, 1000));
    const menu = await page.screenshot({ path: path.join(shots, 'web_menu.png') });
    // The menu: the yellow title and the green play button, over the dark backdrop.
    const yellow = c => c[0] > 200 && c[1] > 180 && c[2] < 120;
    const green = c => c[1] > 140 && c[0] < 140 && c[2] < 140;
    assert((await pixels(page, menu, at(-180, 230))).some(yellow), 'the title is not drawn');
    assert((await pixels(page, menu, at(-150, 72))).every(green), 'the play button is not drawn');

    await tap(page, PLAY);       // no name yet: the name panel opens
    await tap(page, NAME_INPUT);
    await page.keyboard.type(name, { delay: 30 });
    await new Promise(r => setTimeout(r, 300));
    await page.screenshot({ path: path.join(shots, 'web_name_panel.png') });
    await tap(page, CONFIRM);
    await page.waitForFunction(() => Module.vhPersisted > 0, { timeout: 20000 });
    assert(sent.some(b => b.includes('komut=verisor') && b.includes('isim=' + name)),
           'no verisor for the name: ' + JSON.stringify(sent));
    assert.strictEqual(await post({ komut: 'verisor', isim: name }), name + ';',
                       'the server did not register the name');

    // A reload reads the store back from IndexedDB.
    await page.waitForFunction(() => Module.vhPersistIdle(), { timeout: 20000 });
    await page.reload({ waitUntil: 'load' });
    await waitFirstFrame(page);
    const stored = await page.evaluate(() => FS.analyzePath('/data/settings.db').exists);
    assert(stored, 'the settings file did not survive the reload');
    await new Promise(r => setTimeout(r, 1000));
    await page.screenshot({ path: path.join(shots, 'web_after_reload.png') });

    // Without a score server the page plays offline and says so.
    await page.goto(base + '/play/?server=', { waitUntil: 'load' });
    await waitFirstFrame(page);
    const note = await page.$eval('#note', e => e.textContent);
    assert(note.includes('offline'), 'no offline note: ' + JSON.stringify(note));
    assert.deepStrictEqual(errors, [], 'page errors');
    console.log('web test: 1 passed, 0 failed');
  } catch (e) {
    failed = true;
    console.error(e.stack || String(e));
    console.log('web test: 0 passed, 1 failed');
  } finally {
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
})();
