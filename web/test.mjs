// The browser build in real headless Chromium: serves build-web/ on 127.0.0.1 with the
// cross-origin isolation headers and plays the app as a person would. Run by scripts/web-test.
//   node web/test.mjs BUILD_DIR            the checks; ends with "N passed, N failed"
//   node web/test.mjs BUILD_DIR --serve P  only the server, on port P, until stopped
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const dir = path.resolve(process.argv[2] || 'build-web');
const require = createRequire(path.join(dir, 'node', 'package.json'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

// A static server; with `isolated` it sends the two headers that let the page use threads.
function serve(port, isolated = true) {
  const server = http.createServer((req, res) => {
    let file;
    const url = new URL(req.url, 'http://127.0.0.1');
    try {
      file = path.join(dir, decodeURIComponent(url.pathname));
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (file !== dir && !file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end('not found'); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store' };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      res.writeHead(200, headers).end(body);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[3] === '--serve') {
  const port = Number(process.argv[4] || 8080);
  await serve(port);
  console.log(`serving ${dir} on http://127.0.0.1:${port}/ (Ctrl-C stops)`);
  await new Promise(() => {});
}

const { chromium } = require('playwright-core');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const isRoot = process.getuid?.() === 0;

const results = [];
const figures = {};
let browser;

// One page of the app with its event log and errors collected.
async function openApp(server, query, { viewport = { width: 1024, height: 768 }, context } = {}) {
  const ctx = context || await browser.newContext({ viewport, acceptDownloads: true });
  const page = await ctx.newPage();
  const app = { page, ctx, events: [], errors: [], console: [], opened: Date.now() };
  page.on('console', (m) => {
    const text = m.text();
    app.console.push(text);
    if (text.startsWith('{"t":')) {
      try { app.events.push({ at: Date.now() - app.opened, ...JSON.parse(text) }); } catch { /* not a line */ }
    }
  });
  page.on('pageerror', (e) => app.errors.push(String(e)));
  app.goto = async (q) => {
    app.opened = Date.now();
    app.events.length = 0;
    await page.goto(`http://127.0.0.1:${server.address().port}/${q}`);
  };
  await app.goto(query);
  return app;
}

async function waitFor(what, fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const sceneEvent = (app, to) => app.events.find((e) => e.kind === 'scene' && e.to === to);
const audioEvents = (app, op) => app.events.filter((e) => e.kind === 'audio' && e.op === op);

// Design points (1024 x 768, origin bottom left) to page pixels: the height always spans 768
// points; a canvas wider than 4:3 shows the design space centred between bars.
async function tapDesign(app, x, y) {
  const box = await app.page.locator('#canvas').boundingBox();
  const s = box.height / 768;
  const bar = box.width / box.height > 4 / 3 ? (box.width - 1024 * s) / 2 : 0;
  await app.page.mouse.click(box.x + bar + x * s, box.y + (768 - y) * s);
}

// The canvas's pixels as the person sees them, through a screenshot of the page.
async function canvasPixels(app) {
  const png = await app.page.locator('#canvas').screenshot();
  return app.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    return { width: img.width, height: img.height, data: Array.from(d) };
  }, png.toString('base64'));
}

function distinctColours(px) {
  const seen = new Set();
  for (let i = 0; i < px.data.length; i += 4 * 97) seen.add((px.data[i] << 16) | (px.data[i + 1] << 8) | px.data[i + 2]);
  return seen.size;
}

function pixelAt(px, x, y) {
  const i = (Math.round(y) * px.width + Math.round(x)) * 4;
  return px.data.slice(i, i + 3);
}

async function check(name, fn) {
  const started = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}

function expect(cond, why) {
  if (!cond) throw new Error(why);
}

const server = await serve(0);
const plainServer = await serve(0, false);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args, chromiumSandbox: !isRoot });
const allErrors = [];

await check('splash, then the menu: events and a drawn canvas', async () => {
  const app = await openApp(server, '?events=1');
  try {
    expect(await app.page.evaluate(() => self.crossOriginIsolated && Module.pimmyThreads), 'the threaded build did not run');
    await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.waitForTimeout(1500);
    const splash = await canvasPixels(app);
    expect(distinctColours(splash) > 20, `the splash canvas is blank (${distinctColours(splash)} colours)`);
    await waitFor('the loading screen', () => sceneEvent(app, 'SceneLoading'), 30000);
    const menu = await waitFor('the menu', () => sceneEvent(app, 'SceneMenu'), 15000);
    const loading = sceneEvent(app, 'SceneLoading');
    expect(Math.abs(loading.t - 9.2) < 0.1, `the loading screen came at t=${loading.t}, not 9.2`);
    await app.page.waitForTimeout(1000);
    const shown = await canvasPixels(app);
    expect(distinctColours(shown) > 20, 'the menu canvas is blank');
    const marks = await app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame')[0].startTime);
    figures['first frame'] = `${(marks / 1000).toFixed(2)} s after the page was asked for`;
    figures['menu shown'] = `${(menu.at / 1000).toFixed(2)} s after the page was asked for (app time ${menu.t} s)`;
  } finally {
    allErrors.push(...app.errors);
    await app.ctx.close();
  }
});

await check('a tap on the menu\'s sing button opens the song, its music plays, and Escape goes back', async () => {
  const app = await openApp(server, '?start=SceneMenu&events=1');
  try {
    await waitFor('the menu', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.waitForTimeout(1500);
    await tapDesign(app, 515, 259);
    const song = await waitFor('the song', () => sceneEvent(app, 'Lagu6Wollimo'), 5000);
    const music = await waitFor('the song\'s music', () => audioEvents(app, 'music').find((e) => /lagu|song/i.test(e.name) || e.t > 4), 10000);
    const state = await app.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    expect(state === 'running', `the page's audio is ${state}, not running`);
    // Frames drawn while the song plays: the browser's rate.
    const f0 = await app.page.evaluate(() => Module.pimmyFrames);
    await app.page.waitForTimeout(5000);
    const f1 = await app.page.evaluate(() => Module.pimmyFrames);
    figures['frame rate in the song'] = `${((f1 - f0) / 5).toFixed(1)} frames a second (music ${music.name})`;
    // Escape is the back key: the song's home.
    await app.page.keyboard.press('Escape');
    await waitFor('the menu after Escape',
      () => app.events.find((e) => e.kind === 'scene' && e.to === 'SceneMenu' && e.t > song.t), 5000);
  } finally {
    allErrors.push(...app.errors);
    await app.ctx.close();
  }
});

await check('a resized window keeps the canvas\'s shape, and taps still land', async () => {
  const app = await openApp(server, '?start=SceneMenu&events=1', { viewport: { width: 1280, height: 800 } });
  try {
    await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.setViewportSize({ width: 700, height: 900 });
    await app.page.waitForTimeout(1500);
    const box = await app.page.locator('#canvas').boundingBox();
    expect(Math.abs(box.width / box.height - 1.6) < 0.01, `the canvas is ${box.width} x ${box.height}`);
    expect(Math.abs(box.width - 700) < 1, 'the canvas does not fill the window\'s width');
    const px = await app.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    expect(Math.abs(px[0] - box.width) < 2, `the canvas draws ${px[0]} pixels across in ${box.width}`);
    await tapDesign(app, 515, 259);
    await waitFor('the song', () => sceneEvent(app, 'Lagu6Wollimo'), 5000);
  } finally {
    allErrors.push(...app.errors);
    await app.ctx.close();
  }
});

await check('the coloring book paints where a finger taps', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true });
  const app = await openApp(server, '?start=SceneGameColoringBook&events=1', { context: ctx });
  try {
    await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.waitForTimeout(2000);
    const [x, y] = [300, 500];  // an open white part of the first picture
    const box = await app.page.locator('#canvas').boundingBox();
    const s = box.height / 768;
    const before = await canvasPixels(app);
    await app.page.touchscreen.tap(box.x + x * s, box.y + (768 - y) * s);
    await app.page.waitForTimeout(800);
    const after = await canvasPixels(app);
    const sx = (x * s * before.width) / box.width, sy = ((768 - y) * s * before.height) / box.height;
    // The brush's dot: some pixel next to the tapped point changed colour, and one far away did not.
    let changed = 0;
    for (let dy = -4; dy <= 4; ++dy)
      for (let dx = -4; dx <= 4; ++dx) {
        const a = pixelAt(before, sx + dx, sy + dy), b = pixelAt(after, sx + dx, sy + dy);
        if (a.some((v, i) => Math.abs(v - b[i]) > 40)) ++changed;
      }
    expect(changed > 0, `nothing changed at the tapped point (${pixelAt(before, sx, sy)})`);
    const far = [sx - 100 * s, sy];
    expect(String(pixelAt(before, ...far)) === String(pixelAt(after, ...far)), 'a point far from the tap changed too');
  } finally {
    allErrors.push(...app.errors);
    await app.ctx.close();
  }
});

await check('a saved picture is offered as a download, numbered on across a reload', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 }, acceptDownloads: true });
  const app = await openApp(server, '?start=SceneGameColoringBook&events=1', { context: ctx });
  try {
    const names = [];
    for (let round = 0; round < 2; ++round) {
      if (round > 0) await app.goto('?start=SceneGameColoringBook&events=1');
      await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
      await app.page.waitForTimeout(2000);
      const download = app.page.waitForEvent('download', { timeout: 10000 });
      await tapDesign(app, 72, 523);  // the camera
      names.push((await download).suggestedFilename());
      const box = await waitFor('the message box', () => app.events.find((e) => e.kind === 'messagebox'), 5000);
      expect(box.title === 'Screenshot Captured', `the message box is titled ${box.title}`);
      expect(await app.page.locator('.pimmy-message').count() === 1, 'no message box was shown in the page');
      // The counter reaches IndexedDB before the page goes.
      await app.page.waitForTimeout(300);
      await waitFor('the counter to be stored', () => app.page.evaluate(() => Module.pimmyStored()), 5000);
    }
    expect(names.join(' ') === 'MimboPimmyColoring-1.png MimboPimmyColoring-2.png', `downloads were ${names.join(', ')}`);
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

await check('a setting survives a reload (the music switch)', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const app = await openApp(server, '?start=SceneMenu&events=1', { context: ctx });
  try {
    await waitFor('the main theme', () => audioEvents(app, 'music').length > 0, 15000);
    await tapDesign(app, 75, 72);
    await waitFor('the music to stop', () => audioEvents(app, 'stopMusic').length > 0 || audioEvents(app, 'pauseMusic').length > 0, 5000);
    await app.page.waitForTimeout(300);
    await waitFor('the stored settings to reach IndexedDB', () => app.page.evaluate(() => Module.pimmyStored()), 5000);
    await app.goto('?start=SceneMenu&events=1');
    await waitFor('the menu', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.waitForTimeout(4000);
    expect(audioEvents(app, 'music').length === 0, 'the main theme played again after the reload');
    // And back on, so it plays once more.
    await tapDesign(app, 75, 72);
    await waitFor('the main theme again', () => audioEvents(app, 'music').length > 0, 5000);
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

// The maker's site as another origin: /open sends the header that lets other pages fetch it,
// /closed does not. Its page is one red link over the whole view.
const siteHits = [];
// It also serves the cross-promotion feed: one small unit picture and one over the cap.
const site = http.createServer((req, res) => {
  siteHits.push(req.url);
  const open = req.url.startsWith('/open/');
  const base = `http://127.0.0.1:${site.address().port}`;
  const headers = { 'Content-Type': 'text/html; charset=utf-8' };
  if (open) headers['Access-Control-Allow-Origin'] = '*';
  if (req.url.includes('/cross/v2/ads_request/')) {
    headers['Content-Type'] = 'application/json';
    res.writeHead(200, headers).end(JSON.stringify({ ads: [
      { id_unit: 1, name_unit: 'small', url_image: `${base}/open/small.png` },
      { id_unit: 2, name_unit: 'huge', url_image: `${base}/open/huge.png` }] }));
    return;
  }
  if (req.url.endsWith('.png')) {
    headers['Content-Type'] = 'image/png';
    res.writeHead(200, headers).end(Buffer.alloc(req.url.endsWith('huge.png') ? 5 << 20 : 100, 7));
    return;
  }
  res.writeHead(200, headers).end(`<html><body style="margin:0;background:#ffffff">
<a href="${base}/elsewhere" style="display:block;height:3000px;background:#dd0000;color:#fff;font-size:40px">More apps</a>
</body></html>`);
});
await new Promise((r) => site.listen(0, '127.0.0.1', r));

// Points the more-apps page at `siteBase` through the stored settings, then opens it.
async function openMoreApps(app, siteBase) {
  await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
  await app.page.evaluate((base) => {
    Module.FS.writeFile('/data/settings.txt', `# pimmy settings 1\nVORNA_APPS_SITE=${base}\n# end\n`);
  }, siteBase);
  await app.page.waitForTimeout(300);
  await waitFor('the settings to be stored', () => app.page.evaluate(() => Module.pimmyStored()), 5000);
  await app.goto('?start=SceneMore&events=1');
  await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
}

await check('the more-apps page loads through the browser and a followed link opens a new tab', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const app = await openApp(server, '?start=SceneMenu', { context: ctx });
  try {
    await openMoreApps(app, `http://127.0.0.1:${site.address().port}/open`);
    await waitFor('the page on the canvas', async () => {
      const px = await canvasPixels(app);
      const [r, g, b] = pixelAt(px, px.width / 2, px.height / 2);
      return r > 180 && g < 60 && b < 60;
    }, 15000);
    expect(siteHits.some((u) => u.startsWith('/open/brand/mimbo?lang=')), `the site saw ${siteHits.join(', ')}`);
    const tab = ctx.waitForEvent('page', { timeout: 10000 });
    await tapDesign(app, 512, 384);
    const opened = await tab;
    await waitFor('the new tab\'s address', () => opened.url() !== 'about:blank' && opened.url(), 5000);
    expect(opened.url().endsWith('/elsewhere'), `the new tab shows ${opened.url()}`);
    expect(app.events.some((e) => e.kind === 'browser' && e.url.endsWith('/elsewhere')), 'no browser event was logged');
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

await check('the feed and its pictures download through the browser, within the size cap', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const app = await openApp(server, '?start=SceneMenu', { context: ctx });
  try {
    await waitFor('the first frame', () => app.page.evaluate(() => performance.getEntriesByName('pimmy-first-frame').length > 0), 30000);
    await app.page.evaluate((base) => {
      Module.FS.writeFile('/data/settings.txt', `# pimmy settings 1\nVORNA_CROSS_SERVER=${base}\n# end\n`);
    }, `http://127.0.0.1:${site.address().port}/open`);
    await app.page.waitForTimeout(300);
    await waitFor('the settings to be stored', () => app.page.evaluate(() => Module.pimmyStored()), 5000);
    await app.goto('?start=SceneMenu&events=1');
    const exists = (p) => app.page.evaluate((f) => { try { Module.FS.stat(f); return true; } catch (e) { return false; } }, p);
    await waitFor('the small unit picture', () => exists('/data/internal/unit_small_ads.png'), 15000);
    expect(await exists('/data/internal/VRNAds.json'), 'the feed was not stored');
    await waitFor('the huge picture to be asked for', () => siteHits.includes('/open/huge.png'), 5000);
    await app.page.waitForTimeout(1500);
    expect(!(await exists('/data/internal/unit_huge_ads.png')), 'a picture over the size cap was stored');
    const why = app.console.find((t) => /huge\.png failed: larger than/.test(t));
    expect(why, 'the refused picture was not logged');
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

await check('a site that refuses cross-origin requests gives the more-apps page\'s did-fail', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const app = await openApp(server, '?start=SceneMenu', { context: ctx });
  try {
    await openMoreApps(app, `http://127.0.0.1:${site.address().port}/closed`);
    const box = await waitFor('the message box', () => app.events.find((e) => e.kind === 'messagebox'), 15000);
    expect(box.title === 'Connection Failed', `the message box is titled ${box.title}`);
    const why = app.console.find((t) => /cross-origin/.test(t));
    expect(why, 'the console does not say why the page failed');
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

await check('without the isolation headers the single-threaded build runs the menu', async () => {
  const app = await openApp(plainServer, '?start=SceneMenu&events=1');
  try {
    expect(await app.page.evaluate(() => !self.crossOriginIsolated), 'the page was isolated');
    await waitFor('the main theme', () => audioEvents(app, 'music').length > 0, 30000);
    expect(await app.page.evaluate(() => Module.pimmyThreads === false), 'the threaded build was loaded');
  } finally {
    allErrors.push(...app.errors);
    await app.ctx.close();
  }
});

await check('without threads the more-apps page fails plainly and the app goes on', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const app = await openApp(plainServer, '?start=SceneMenu', { context: ctx });
  try {
    await openMoreApps(app, `http://127.0.0.1:${site.address().port}/open`);
    const box = await waitFor('the message box', () => app.events.find((e) => e.kind === 'messagebox'), 15000);
    expect(box.title === 'Connection Failed', `the message box is titled ${box.title}`);
    expect(app.console.some((t) => /cannot start a request/.test(t)), 'the console does not say why');
    await app.page.keyboard.press('Escape');
    await waitFor('the menu', () => sceneEvent(app, 'SceneMenu'), 5000);
  } finally {
    allErrors.push(...app.errors);
    await ctx.close();
  }
});

await check('no page error was logged', async () => {
  expect(allErrors.length === 0, allErrors.join('; '));
});

await browser.close();
server.close();
site.close();
plainServer.close();
for (const [k, v] of Object.entries(figures)) console.log(`figure: ${k}: ${v}`);
const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
