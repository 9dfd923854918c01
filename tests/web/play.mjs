// Plays the browser version in headless Chromium, as a player would: the page loads with a clean
// console, the idle main menu draws no frames, play opens level 1 (its slides stepped through by
// touch), typing the word solves it and the win overlay shows, and a reload of the page opens on
// level 2 (the progress was kept in the browser's storage). Then the rate button and the share
// sheet's send open their pages in new tabs, the first zoom asks in a drawn alert, hiding the page
// suspends the game and showing it resumes it, and a German browser gets the German menu.
// Screenshots of the steps go to build-web/web-*.png, the measured figures to
// build-web/web-figures.json.
//
//   node tests/web/play.mjs            CHROMIUM=/path/to/chromium to use another browser
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const contentWidth = 320, contentHeight = 568;

function fail(message) {
  throw new Error(message);
}

// The first level's word, as the game's tables name it.
function firstWord() {
  const master = JSON.parse(fs.readFileSync(path.join(root, 'data/content_master.json'), 'utf8'));
  const key = Object.values(master)[0][0];
  return JSON.parse(fs.readFileSync(path.join(root, 'data/content_en.json'), 'utf8'))[key].word;
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web/serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.on('exit', code => reject(new Error(`the server ended (${code})`)));
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', text => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve({ server, url: m[0] });
    });
  });
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) fail('build-web/index.html is missing: run `make web`');
  fs.writeFileSync(path.join(site, 'blank.html'), '<!doctype html><title>blank</title><link rel="icon" href="data:,">\n');
  const { server, url } = await serve();
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    // No GPU here: WebGL runs on the software rasteriser, which headless Chromium asks for by name.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const figures = {};
  try {
    // A touch screen and a mouse, as on a laptop with a touch screen: both must work.
    const context = await browser.newContext({ viewport: { width: 480, height: 800 }, locale: 'en-US', hasTouch: true });
    const page = await context.newPage();
    const problems = [];
    const bytes = { total: 0, decoded: 0, pictures: [] };
    page.on('console', m => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', e => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', r => problems.push(`request failed: ${r.url()}`));
    page.on('response', async r => {
      if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
      // What came over the wire (compressed where the server compressed it), and its size unpacked.
      const sizes = await r.request().sizes().catch(() => ({ responseBodySize: 0 }));
      const size = (await r.body().catch(() => Buffer.alloc(0))).length;
      bytes.total += sizes.responseBodySize;
      bytes.decoded += size;
      if (r.url().includes('/content/')) bytes.pictures.push({ url: r.url(), size, at: Date.now() });
    });

    const dump = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._glimora_dump())).objects);
    const named = async name => (await dump()).find(o => o.name === name);
    const waitFor = async (what, test, ms = 15000) => {
      const until = Date.now() + ms;
      for (;;) {
        const objects = await dump().catch(() => []);
        if (test(objects)) return objects;
        if (Date.now() > until) fail(`timed out waiting for ${what}`);
        await page.waitForTimeout(100);
      }
    };
    const hasName = name => objects => objects.some(o => o.name === name);
    // The number a level badge shows: the first number among the texts after the named group.
    const numberAfter = (objects, name) => {
      const i = objects.findIndex(o => o.name === name);
      const t = i < 0 ? undefined : objects.slice(i + 1).find(o => o.kind === 'text' && /^\d+$/.test(o.text));
      return t && t.text;
    };
    // A point in content units of the 320 x 568 screen, in the page's pixels.
    const onPage = async (cx, cy) => {
      const box = await page.locator('#canvas').boundingBox();
      return [box.x + (cx * box.width) / contentWidth, box.y + (cy * box.height) / contentHeight];
    };
    const tap = async (cx, cy) => page.mouse.click(...(await onPage(cx, cy)));
    const touch = async (cx, cy) => page.touchscreen.tap(...(await onPage(cx, cy)));
    const tapOn = async name => {
      const o = (await named(name)) || fail(`nothing named ${name} on screen`);
      await tap(o.x + o.w / 2, o.y + o.h / 2);
    };
    const shot = async (n, what) => page.screenshot({ path: path.join(site, `web-${n}-${what}.png`) });
    const started = async (p = page) => {
      await p.waitForFunction(() => window.Module && Module.glimoraFirstFrameAt, null, { timeout: 30000 });
      return p.evaluate(() => Module.glimoraFirstFrameAt);
    };
    // Taps the named object, which opens a new tab on an address off the page's server; that
    // address, with the tab closed again.
    const tabOpenedBy = async name => {
      const leaves = context.waitForEvent('request', { predicate: r => r.isNavigationRequest() && !r.url().startsWith(url), timeout: 5000 });
      const [tab] = await Promise.all([context.waitForEvent('page', { timeout: 5000 }), tapOn(name)]);
      const address = (await leaves).url();
      await tab.close();
      return address;
    };

    // A blank page from the same server, for comparison.
    await page.goto(url + 'blank.html');
    figures.blankPageMs = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);

    // 1. The page loads and shows the main menu.
    bytes.total = bytes.decoded = 0;
    await page.goto(url);
    figures.firstFrameMs = await started();
    await waitFor('the main menu', hasName('main_btn_play'));
    figures.firstDownloadBytes = bytes.total;
    figures.firstDownloadUnpackedBytes = bytes.decoded;
    await page.waitForTimeout(1200);  // the menu's entrance settles
    await shot(1, 'menu');

    // An idle menu asks for no frames, and the page's main thread rests. A sound that ends (the
    // menu's start sound) wakes the loop once to hold the mixing still, so the count starts after a
    // second without frames (at most 10 s on).
    for (let i = 0; i < 10; ++i) {
      const before = await page.evaluate(() => Module._glimora_frames());
      await page.waitForTimeout(1000);
      if ((await page.evaluate(() => Module._glimora_frames())) === before) break;
    }
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
    const frames0 = await page.evaluate(() => Module._glimora_frames());
    const busy0 = await busy();
    const t0 = Date.now();
    await page.waitForTimeout(3000);
    figures.idleFrames = (await page.evaluate(() => Module._glimora_frames())) - frames0;
    figures.idleBusyPercent = (100 * (await busy()) - 100 * busy0) / ((Date.now() - t0) / 1000);
    if (figures.idleFrames !== 0) problems.push(`the idle menu ran ${figures.idleFrames} frames in 3 s`);

    // 2. Play opens level 1 (the first time with the how-to-play slides).
    await tapOn('main_btn_play');
    await waitFor('level 1', o => hasName('question')(o) && numberAfter(o, 'levelNumber') === '1');
    await page.waitForTimeout(700);
    await shot(2, 'level1');
    // The slides are stepped through with a finger.
    for (let i = 0; i < 10 && (await named('tutorial')); ++i) {
      await touch(160, 300);
      await page.waitForTimeout(500);
    }
    if (await named('tutorial')) fail('the how-to-play slides did not close');
    // The level's pictures arrive on their own; the next level's are fetched ahead.
    await page.waitForTimeout(800);
    figures.picturesAfterLevel1 = bytes.pictures.map(p => path.basename(p.url));
    await shot(3, 'board');

    // 3. Typing the word solves it and the win overlay shows.
    await page.keyboard.type(firstWord(), { delay: 60 });
    await waitFor('the win overlay', hasName('winGroup'));
    await page.waitForTimeout(1500);
    await shot(4, 'win');

    // 4. A reload opens on level 2: the progress was kept in the browser's storage.
    await page.waitForFunction(() => !(Module.glimoraSave && Module.glimoraSave.running), null, { timeout: 10000 });
    await page.reload();
    figures.reloadFirstFrameMs = await started();
    await waitFor('the main menu on level 2', o => numberAfter(o, 'menu_level') === '2');
    await page.waitForTimeout(1000);
    await shot(5, 'reloaded');

    // The rate button opens the store's page in a new tab (its address does not resolve here).
    figures.rateTab = await tabOpenedBy('main_btn_rate');
    if (!figures.rateTab.startsWith('https://')) fail(`the rate button opened ${figures.rateTab}`);

    await tapOn('main_btn_play');
    await waitFor('level 2', o => hasName('question')(o) && numberAfter(o, 'levelNumber') === '2');
    await page.waitForTimeout(1200);
    await shot(6, 'level2');

    // The first zoom asks first, in an alert the game draws itself (the frame loop goes on).
    await tapOn('zoom');
    await waitFor('the drawn alert', hasName('alert'), 5000);
    await page.waitForTimeout(300);
    await shot(7, 'alert');
    await tapOn('alert_button1');
    await waitFor('the alert to close', o => !hasName('alert')(o), 5000);
    await page.waitForTimeout(1200);
    await shot(8, 'zoomed');

    // Sharing shows the game's own sheet; its send button opens Twitter's web intent in a new tab.
    await page.keyboard.press('Escape');
    await waitFor('the main menu again', hasName('main_btn_shop'));
    await page.waitForTimeout(800);
    await tapOn('main_btn_shop');
    await waitFor('the hint menu', hasName('bonus_twitter'));
    await page.waitForTimeout(800);
    await tapOn('bonus_twitter');
    await waitFor('the share sheet', hasName('composer_button1'), 5000);
    await page.waitForTimeout(500);
    await shot(10, 'share-sheet');
    figures.tweetTab = await tabOpenedBy('composer_button1');
    if (!figures.tweetTab.startsWith('https://twitter.com/intent/tweet?text=')) fail(`send opened ${figures.tweetTab}`);

    // A hidden page is a game in the background, and showing it again brings the game back.
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // The game takes the change at its next turn of the loop, which a busy machine can delay.
    const becomes = async (suspended, problem) => {
      try {
        await page.waitForFunction(want => Module._glimora_suspended() === want, suspended ? 1 : 0, { timeout: 5000 });
      } catch {
        fail(problem);
      }
    };
    await setHidden(true);
    await becomes(true, 'hiding the page did not suspend the game');
    await setHidden(false);
    await becomes(false, 'showing the page did not resume the game');

    // A reader whose browser asks for German gets the German menu.
    const german = await browser.newContext({ viewport: { width: 480, height: 800 }, locale: 'de-DE' });
    const dePage = await german.newPage();
    dePage.on('pageerror', e => problems.push(`page error (German): ${e.message}`));
    await dePage.goto(url);
    await started(dePage);
    await dePage.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._glimora_dump())).objects
        .some(o => o.kind === 'text' && o.text === 'SPIELEN'), null, { timeout: 10000 })
      .catch(() => fail('a German browser did not get the German menu'));
    await dePage.waitForTimeout(1000);
    await dePage.screenshot({ path: path.join(site, 'web-9-german.png') });
    await german.close();

    const level = bytes.pictures.filter(p => /\/[a-z]+[123]\.jpg$/.test(p.url));
    figures.pictureBytesPerLevel = Math.round(level.reduce((a, p) => a + p.size, 0) / Math.max(1, level.length / 3));
    if (problems.length) fail('the page had problems:\n  ' + problems.join('\n  '));
  } finally {
    fs.writeFileSync(path.join(site, 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await browser.close();
    server.kill();
  }
  console.log('test-web: passed', JSON.stringify(figures));
}

main().catch(e => {
  console.error('test-web: FAILED:', e.message);
  process.exit(1);
});
