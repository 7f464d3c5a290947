// The browser build end to end in headless Chromium, on the game that voxelhammer-server serves
// at /play. On a landscape screen: the menu draws, a tap on play opens the name panel, a typed
// name goes to the score server and is registered, and the stored name outlives a reload; without
// a server the page says it plays offline. On a phone held upright: the menu's and the name
// panel's buttons are touch-sized and their text legible, a tap on the name field focuses the
// page's input and what is typed there reaches the game, a repeat visit fetches no game file
// again and the page starts with the network off. On a phone upright and sideways, every scene
// and panel a player reaches has touch-sized buttons and legible text. Screenshots of the phone
// upright and turned.
// Usage: node web_test.js SERVER_URL SCREENSHOT_DIR (scripts/test-web runs it).
'use strict';
const assert = require('assert');
const path = require('path');
const t = require('./page_tools');

const [base, shots] = process.argv.slice(2);
const stamp = Date.now() % 100000;

// Touch targets and text as a phone player meets them, in CSS pixels.
const MIN_TARGET = 44, MIN_TEXT = 14;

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

async function post(form) {
  const res = await fetch(base + '/gamedata/veri.php', {
    method: 'POST', body: new URLSearchParams(form).toString(),
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
  return res.text();
}

// A page of its own (fresh storage) that records the page's errors and the forms it posts.
async function openPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.sent = [];
  page.on('pageerror', e => page.errors.push(e.message));
  page.on('console', m => { if (m.type() === 'error') page.errors.push('console: ' + m.text()); });
  page.on('request', r => { if (r.method() === 'POST') page.sent.push(r.postData() || ''); });
  return page;
}

// Taps the name field, types into what has the focus, and waits for the game to hold the text.
async function typeName(page, name) {
  const [field] = await t.fields(page);
  assert(field, 'no input field shown');
  await t.tap(page, t.centre(field));
  const focused = await page.evaluate(() => document.activeElement &&
    document.activeElement.tagName + '#' + document.activeElement.id);
  assert.strictEqual(focused, 'INPUT#vh-entry', 'the tap did not focus the page\'s input');
  await page.keyboard.type(name, { delay: 30 });
  // The field may hold a name already: what was typed ends it.
  await page.waitForFunction(n => Module.vhEntry.shown().some(f => f.text.endsWith(n)),
                             { timeout: 5000 }, name);
}

async function register(page, name) {
  await page.waitForFunction(() => Module.vhPersisted > 0, { timeout: 20000 });
  assert(page.sent.some(b => b.includes('komut=verisor') && b.includes('isim=' + name)),
         'no verisor for the name: ' + JSON.stringify(page.sent));
  let answer = '';
  for (let i = 0; i < 50 && answer !== name + ';'; i++) { // the registration follows the check
    answer = await post({ komut: 'verisor', isim: name });
    if (answer !== name + ';') await t.sleep(200);
  }
  assert.strictEqual(answer, name + ';', 'the server did not register the name');
}

// Every button on screen at least MIN_TARGET tall and wide, every label's text MIN_TEXT.
async function checkSizes(page, where, arrangement) {
  const ui = await t.uiState(page);
  assert(ui.buttons.length > 0, where + ': no buttons');
  if (arrangement) assert.strictEqual(ui.arrangement, arrangement, where + ': the arrangement');
  const small = ui.buttons.filter(b => b.height < MIN_TARGET || b.width < MIN_TARGET);
  assert.deepStrictEqual(small.map(b => `${b.path} ${b.width.toFixed(0)}x${b.height.toFixed(0)}`),
                         [], where + ': buttons under ' + MIN_TARGET + ' CSS px');
  const tiny = ui.labels.filter(l => l.size < MIN_TEXT);
  assert.deepStrictEqual(tiny.map(l => `${l.path} ${l.size.toFixed(1)}`), [],
                         where + ': text under ' + MIN_TEXT + ' CSS px');
  return ui;
}

async function landscape(browser) {
  const page = await openPage(browser, { width: 1280, height: 720, hasTouch: true, isMobile: true });
  const name = 'Web' + stamp;
  const start = Date.now();
  await page.goto(base + '/play/', { waitUntil: 'load' });
  const firstFrame = await t.waitFirstFrame(page);
  console.log(JSON.stringify({ first_frame_ms: Math.round(firstFrame),
                               load_to_frame_ms: Date.now() - start }));
  await t.sleep(1000);
  const ui = await t.uiState(page);
  assert.strictEqual(ui.arrangement, 'reference', 'a desktop screen keeps the landscape layout');
  const menu = await page.screenshot({ path: path.join(shots, 'web_menu.png') });
  // The menu: the yellow title and the green play button, over the dark backdrop.
  const play = t.centre(await t.button(page, 'Canvas/PlayButton'));
  const yellow = c => c[0] > 200 && c[1] > 180 && c[2] < 120;
  const green = c => c[1] > 140 && c[0] < 140 && c[2] < 140;
  assert((await pixels(page, menu, { x: 460, y: 130 })).some(yellow), 'the title is not drawn');
  assert((await pixels(page, menu, { x: play.x - 150, y: play.y })).every(green),
         'the play button is not drawn');

  await t.tap(page, play); // no name yet: the name panel opens
  await typeName(page, name);
  await page.screenshot({ path: path.join(shots, 'web_name_panel.png') });
  await t.tapButton(page, 'Canvas/NamePanel/ConfirmButton');
  await register(page, name);

  // A reload reads the store back from IndexedDB.
  await page.waitForFunction(() => Module.vhPersistIdle(), { timeout: 20000 });
  await page.reload({ waitUntil: 'load' });
  await t.waitFirstFrame(page);
  const stored = await page.evaluate(() => FS.analyzePath('/data/settings.db').exists);
  assert(stored, 'the settings file did not survive the reload');
  await t.sleep(1000);
  await page.screenshot({ path: path.join(shots, 'web_after_reload.png') });
  assert.deepStrictEqual(page.errors, [], 'page errors');

  // Without a score server the page plays offline and says so.
  await page.goto(base + '/play/?server=', { waitUntil: 'load' });
  await t.waitFirstFrame(page);
  const note = await page.$eval('#note', e => e.textContent);
  assert(note.includes('offline'), 'no offline note: ' + JSON.stringify(note));
  await page.browserContext().close();
}

async function phone(browser) {
  const page = await openPage(browser, t.PHONE_PORTRAIT);
  const name = 'Tel' + stamp;
  await page.goto(base + '/play/', { waitUntil: 'load' });
  await t.waitFirstFrame(page);
  await t.sleep(1000);
  await checkSizes(page, 'the menu upright');
  await page.screenshot({ path: path.join(shots, 'phone_portrait_menu.png') });

  await t.tapButton(page, 'Canvas/PlayButton');
  await checkSizes(page, 'the name panel upright');
  await typeName(page, name);
  await page.screenshot({ path: path.join(shots, 'phone_portrait_name.png') });
  await t.tapButton(page, 'Canvas/NamePanel/ConfirmButton');
  await register(page, name);
  const gone = await page.$eval('#vh-entry', e => getComputedStyle(e).display);
  assert.strictEqual(gone, 'none', 'the input stayed after the field lost the focus');

  await t.startLevel(page); // a registered player plays level 1
  await t.sleep(3000);
  await checkSizes(page, 'level 1 upright', 'portrait');
  await page.screenshot({ path: path.join(shots, 'phone_portrait_level1.png') });
  await page.setViewport(t.PHONE_LANDSCAPE);
  await t.sleep(1500);
  await checkSizes(page, 'level 1 sideways', 'compact');
  await page.screenshot({ path: path.join(shots, 'phone_landscape_level1.png') });
  assert.deepStrictEqual(page.errors, [], 'page errors');

  // A repeat visit: the service worker (or a 304) answers for every game file.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const traffic = await t.countTraffic(page);
  await page.goto(base + '/play/', { waitUntil: 'load' });
  await t.waitFirstFrame(page);
  await t.sleep(500);
  assert.deepStrictEqual(traffic.refetched, [], 'game files fetched again on a repeat visit');
  console.log(JSON.stringify({ repeat_visit_bytes: traffic.bytes }));
  await page.screenshot({ path: path.join(shots, 'phone_landscape_menu.png') });
  await t.tapButton(page, 'Canvas/NameButton');
  await typeName(page, 'x');
  await page.screenshot({ path: path.join(shots, 'phone_landscape_name.png') });

  // With the network off the page starts from what the service worker keeps.
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await t.waitFirstFrame(page, 30000);
  await page.setOfflineMode(false);
  await page.browserContext().close();
}

// A phone either way round, and the arrangement of the game's layout each gets.
const SHAPES = [
  { name: 'upright', shot: 'portrait', viewport: t.PHONE_PORTRAIT, arrangement: 'portrait' },
  { name: 'sideways', shot: 'landscape', viewport: t.PHONE_LANDSCAPE, arrangement: 'compact' },
];

// What a player opens from the menu: the button tapped, what shows it is open, the way back
// (a button, or none for a scene left by its menu button), and a screenshot's name.
const REACHED = [
  { open: 'Canvas/NameButton', shown: 'Canvas/NamePanel/ConfirmButton',
    close: 'Canvas/NamePanel/CloseButton', shot: 'name_panel' },
  { open: 'Canvas/BoardButton', shown: 'Canvas/BoardPanel/CloseButton',
    close: 'Canvas/BoardPanel/CloseButton', shot: 'board' },
  { open: 'Canvas/LevelsButton', shown: 'Canvas/LevelPanel/CloseButton',
    close: 'Canvas/LevelPanel/CloseButton', shot: 'levels' },
  { open: 'Canvas/SettingsButton', shown: 'Canvas/BackButton', close: 'Canvas/BackButton',
    shot: 'settings' },
  { open: 'Canvas/ChestRoomButton', shown: 'MenuButton', close: 'MenuButton', shot: 'chest_room' },
  { open: 'Canvas/ArenaButton', shown: 'GameOverUI/StartButton', close: 'MenuButton',
    shot: 'arena' },
];

async function waitButton(page, path, timeout = 30000) {
  await page.waitForFunction(p => Module.vhUi().buttons.some(b => b.path === p), { timeout }, path);
}

async function phoneScenes(browser) {
  for (const shape of SHAPES) {
    const page = await openPage(browser, shape.viewport);
    await page.goto(base + '/play/', { waitUntil: 'load' });
    await t.waitFirstFrame(page);
    await t.sleep(1000);
    await checkSizes(page, 'the menu ' + shape.name, shape.arrangement);
    for (const r of REACHED) {
      await t.tapButton(page, r.open);
      await waitButton(page, r.shown);
      await t.sleep(700);
      await checkSizes(page, r.shown + ' ' + shape.name, shape.arrangement);
      if (r.shot) await page.screenshot({ path: path.join(shots, `phone_${shape.shot}_${r.shot}.png`) });
      await t.tapButton(page, r.close);
      await waitButton(page, 'Canvas/PlayButton');
      await t.sleep(300);
    }
    assert.deepStrictEqual(page.errors, [], 'page errors ' + shape.name);
    await page.browserContext().close();
  }
}

(async () => {
  const browser = await t.launch();
  let failed = 0, passed = 0;
  const only = process.env.VH_WEB_ONLY;
  for (const [label, run] of [['landscape', landscape], ['phone', phone],
                              ['phone scenes', phoneScenes]]) {
    if (only && only !== label) continue;
    try {
      await run(browser);
      passed++;
      console.log('web test: ' + label + ' passed');
    } catch (e) {
      failed++;
      console.error('web test: ' + label + ' failed: ' + (e.stack || String(e)));
    }
  }
  await browser.close();
  console.log(`web test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
