// The web build as a user meets it: build-web/ served on 127.0.0.1, its pages opened in
// headless Chromium on SwiftShader, and what the canvas shows compared with the Linux
// velmora-snapshot's pictures of the same state. Run by scripts/test-web, which makes the
// reference pictures and says where everything is:
//   node page_test.js SITE EXPECTED DOWNLOADS CHROMIUM NODE_MODULES
// EXPECTED holds NAME.png for each picture the cases below name (expectedPictures lists them,
// one "NAME snapshot-options" a line, for the script to make).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const [site, expectedFolder, downloads, chromium, nodeModules] = process.argv.slice(2);

// Colours closer than 3 % of full scale count as the same, the distance taken as ImageMagick's
// compare -fuzz takes it (the root of the summed squares of the R, G and B differences); the
// SwiftShader frame may differ from llvmpipe's by rounding at every pixel, and at an edge by
// a pixel's coverage.
const kFuzz = 0.03 * 255;
const kMostDifferentPixels = 200;
const kLeastPsnr = 40;

// Two views magnify where SwiftShader's arithmetic rounds otherwise than llvmpipe's. Both rest
// on the variance, the difference of two nearly equal moments, whose rounding is a good part
// of the smallest variance the lighting shader allows: the visibility view shows the shadow
// term itself, where the frame shows it through the ambient, the diffuse term and the
// display's encoding (a few levels across a penumbra), and the variance view shows its root,
// whose slope is unbounded where the variance nears 0 (the objects' outlines). They are held
// to what the two drivers give here, with a margin, as this test measured it.
const kViewBounds = {
    visibility: {differing: 4000, psnr: 42},
    variance: {differing: 400, psnr: 38},
};

// Without the blur, and in the hard and pcf techniques, which compare depths texel by texel,
// the shadows' edges are the map's texels, stairs whose every step turns a run of pixels where
// the two drivers round a texel's edge otherwise: held to what they give here, with a margin.
const kUnblurredBound = {differing: 500, psnr: 44};
// pcf's taps split each of those steps in as many steps again, each another run of such pixels.
const kPcfBound = {differing: 1500, psnr: 44};

// The error view turns a pixel from the truth's grey to orange or magenta where the technique's
// term and the truth's part by more than 0.05, so that the two drivers' rounding there turns
// whole pixels: held to what they give here, with a margin.
const kErrorViewBound = {differing: 800, psnr: 42};
// The difference view stretches the difference of two shadow terms and colours it in bands, so
// that where the two drivers round a term otherwise a band's edge moves by a pixel, and its
// legend counts the pixels that differ, in figures that differ by as much: held to what they
// give here, with a margin.
const kDifferenceViewBound = {differing: 9000, psnr: 36};
const kOptionBounds = {'blur=0': kUnblurredBound, 'technique=hard': kUnblurredBound,
                       'technique=pcf': kPcfBound, 'view=error': kErrorViewBound,
                       'view=difference&reference=blur=3': kDifferenceViewBound};

// The light's time steps 1/48 of its turn, rounded as the explorer rounds steps that stay
// within the turn.
const kTurnMilliseconds = 2 * Math.PI * 2000;
const steppedTime = (start, steps) => start + Math.round((steps * kTurnMilliseconds) / 48);

// Nine instants round the light's circle, a ninth of a turn apart.
const kTimes = Array.from({length: 9}, (_, i) => Math.round((i * kTurnMilliseconds) / 9));
const kViews = ['frame', 'moments', 'blurred', 'variance', 'visibility'];

// Each of the laboratory's parameters away from the demo's value, each bound, each technique
// beside the demo's and the views that judge it, given in the address, against the snapshot
// with the same options.
const kOptionCases = [
    ['blur=0', '--blur 0'],
    ['blur=2', '--blur 2'],
    ['cut=0.3', '--cut 0.3'],
    ['warp=0', '--warp 0'],
    ['map=256x192', '--map 256x192'],
    ['map=2048x1536', '--map 2048x1536'],
    ['bound=chebyshev', '--bound chebyshev'],
    ['bound=chebyshev-far', '--bound chebyshev-far'],
    ['bound=bleed-free', '--bound bleed-free'],
    ['bound=crease-free', '--bound crease-free'],
    ['crease-texels=6', '--crease-texels 6'],
    ['crease-units=1.25', '--crease-units 1.25'],
    ['crease-bound=0.25', '--crease-bound 0.25'],
    ['technique=hard', '--technique hard'],
    ['technique=pcf', '--technique pcf'],
    ['technique=esm', '--technique esm'],
    ['technique=evsm', '--technique evsm'],
    ['technique=msm', '--technique msm'],
    ['view=truth', '--view truth'],
    ['view=error', '--view error'],
    // What else the scene shows, each as the snapshot takes it, so that any frame is a link.
    ['orbit=20,30,70', '--orbit 20,30,70', 'orbit'],
    ['split&seam=300&reference=blur=2,bound=bleed-free',
     '--split --seam 300 --reference blur=2,bound=bleed-free', 'split-seam-reference'],
    ['show-light', '--show-light', 'show-light'],
    ['inset=moments', '--inset moments', 'inset-moments'],
    ['probe=600,400', '--probe 600,400', 'probe'],
    ['loupe=500,420,4', '--loupe 500,420,4', 'loupe'],
    ['view=difference&reference=blur=3', '--view difference --reference blur=3', 'difference'],
].map(([address, snapshot, name]) => ({name: 'option-' + (name || address.replace('=', '-')),
                                        address: 'time=3100&' + address,
                                        snapshot: '--time 3100 ' + snapshot,
                                        bound: kOptionBounds[address]}));

// The light drawn: at 1 s it stands in the camera's view, near the canvas's top edge.
const kLightTime = 1000;

// A shift drag across the ground turns the light round its circle by the angle the pointer
// turned round the circle's centre, (0, 0), on the ground (y = 2), as the demo's camera sees
// it through the canvas's pixels (x, y from the top-left).
const kLightDrag = {from: [300, 600], to: [700, 620]};
function groundAngleAt([x, y]) {
    const eye = [-40, 20, -25];
    const target = [0, 0, -10];
    const normalized = (v) => v.map((c) => c / Math.hypot(...v));
    const forward = normalized(target.map((c, i) => c - eye[i]));
    const right = normalized([-forward[2], 0, forward[0]]);
    const up = [right[1] * forward[2] - right[2] * forward[1],
                right[2] * forward[0] - right[0] * forward[2],
                right[0] * forward[1] - right[1] * forward[0]];
    const halfHeight = Math.tan((22.5 * Math.PI) / 180);
    const across = ((2 * (x + 0.5)) / 1024 - 1) * halfHeight * (4 / 3);
    const upwards = (1 - (2 * (y + 0.5)) / 768) * halfHeight;
    const ray = forward.map((f, i) => f + across * right[i] + upwards * up[i]);
    const reach = (2 - eye[1]) / ray[1];
    return Math.atan2(eye[2] + reach * ray[2], eye[0] + reach * ray[0]);
}
const kDraggedTime = (() => {
    const turned = 8000 + 2000 * (groundAngleAt(kLightDrag.to) - groundAngleAt(kLightDrag.from));
    return Math.round(((turned % kTurnMilliseconds) + kTurnMilliseconds) % kTurnMilliseconds);
})();

// A penumbra pixel of the frame at 8 s, at the sphere's shadow's edge, clear of the panel.
const kProbePixel = [735, 215];

// A phone's page, 390 x 844 CSS pixels at one device pixel each: the canvas is as wide as the
// page less the body's margins, 8 pixels each side, and too narrow for the panel to stand
// over the scene, which takes the canvas's width at the demo's 4:3, the panel in the rows
// under it (the canvas being taller than the scene by half at least).
const kPhone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1};
const kPhoneScene = [kPhone.width - 16, Math.floor(((kPhone.width - 16) * 3) / 4)];

function expectedPictures() {
    const lines = [];
    for (const view of kViews) {
        for (const time of kTimes) lines.push(`${view}-${time} --time ${time} --view ${view}`);
    }
    for (const c of kOptionCases) lines.push(`${c.name} ${c.snapshot}`);
    for (const view of ['frame', 'variance', 'visibility']) {
        lines.push(`${view}-8000 --time 8000 --view ${view}`);
    }
    lines.push(`frame-${steppedTime(8000, 1)} --time ${steppedTime(8000, 1)}`);
    lines.push(`frame-${steppedTime(8000, -2)} --time ${steppedTime(8000, -2)}`);
    lines.push('chebyshev-8000 --time 8000 --bound chebyshev');
    lines.push('blur-3-8000 --time 8000 --blur 3');
    lines.push('inset-blurred-8000 --time 8000 --inset blurred');
    lines.push('split-8000 --time 8000 --blur 2 --split');
    lines.push(`frame-${kLightTime} --time ${kLightTime}`);
    lines.push(`light-${kLightTime} --time ${kLightTime} --show-light`);
    lines.push(`dragged-${kDraggedTime} --time ${kDraggedTime}`);
    lines.push(`probe-8000 --time 8000 --probe ${kProbePixel.join(',')}`);
    lines.push(`phone-8000 --time 8000 --size ${kPhoneScene.join('x')}`);
    return lines;
}

if (process.argv[2] === '--list') {
    console.log(expectedPictures().join('\n'));
    process.exit(0);
}

const puppeteer = require(path.join(nodeModules, 'puppeteer-core'));

// 8-bit RGB or RGBA PNG files, not interlaced, as Chromium and libpng write them; rows from
// the top.
function decodePng(bytes) {
    const width = bytes.readUInt32BE(16);
    const height = bytes.readUInt32BE(20);
    const depth = bytes[24];
    const colourType = bytes[25];
    if (depth !== 8 || (colourType !== 2 && colourType !== 6) || bytes[28] !== 0) {
        throw new Error(`unexpected PNG: depth ${depth}, colour type ${colourType}`);
    }
    const channels = colourType === 6 ? 4 : 3;
    const chunks = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        if (type === 'IDAT') chunks.push(bytes.subarray(at + 8, at + 8 + length));
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(chunks));
    const stride = width * channels;
    const rows = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? rows[y * stride + x - channels] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            if (filter === 2) predicted = b;
            if (filter === 3) predicted = (a + b) >> 1;
            if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rows[y * stride + x] = (line[x] + predicted) & 255;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; ++i) {
        for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = rows[i * channels + k];
    }
    return {width, height, rgb};
}

function comparison(actual, expected) {
    if (actual.width !== expected.width || actual.height !== expected.height) {
        return {differing: Infinity, psnr: 0, size: `${actual.width}x${actual.height}`};
    }
    let differing = 0;
    let squares = 0;
    for (let i = 0; i < actual.rgb.length; i += 3) {
        let pixelSquares = 0;
        for (let k = 0; k < 3; ++k) {
            const d = actual.rgb[i + k] - expected.rgb[i + k];
            pixelSquares += d * d;
        }
        squares += pixelSquares;
        if (Math.sqrt(pixelSquares) > kFuzz) ++differing;
    }
    const mse = squares / actual.rgb.length;
    const psnr = mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
    return {differing, psnr};
}

function expected(name) {
    return decodePng(fs.readFileSync(path.join(expectedFolder, name + '.png')));
}

// The canvas of a map view at the map's own size, a pixel of each texel's square, as the
// snapshot saves the map: every texel is compared once.
function texels(picture, width, height) {
    if (picture.width !== width * 2 || picture.height !== height * 2) return picture;
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            picture.rgb.copy(rgb, (y * width + x) * 3, ((2 * y) * picture.width + 2 * x) * 3,
                             ((2 * y) * picture.width + 2 * x) * 3 + 3);
        }
    }
    return {width, height, rgb};
}

function against(actual, reference) {
    return comparison(texels(actual, reference.width, reference.height), reference);
}

// A static server for the folder, on a port the system picks.
function serve(folder) {
    const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                   '.wasm': 'application/wasm', '.data': 'application/octet-stream'};
    const server = http.createServer((request, response) => {
        const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname) || 'index.html';
        fs.readFile(path.join(folder, name), (error, body) => {
            if (error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'text/plain'});
            response.end(body);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
const consoleProblems = [];
let passed = 0;

function check(name, ok, detail) {
    if (ok) {
        ++passed;
        console.log(`ok    ${name}${detail ? ': ' + detail : ''}`);
    } else {
        failures.push(name);
        console.log(`FAIL  ${name}${detail ? ': ' + detail : ''}`);
    }
}

async function openPage(browser, base, address, prepare, viewport) {
    const page = await browser.newPage();
    if (viewport) await page.setViewport(viewport);
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') {
            consoleProblems.push(`${address}: ${message.type()}: ${message.text()}`);
        }
    });
    page.on('pageerror', (error) => consoleProblems.push(`${address}: ${error.message}`));
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.goto(`${base}/${address}`);
    return page;
}

// Waits for the explorer's title, which it sets once a frame is drawn.
async function drawn(page) {
    await page.waitForFunction(() => document.title.startsWith('Velmora explorer: '),
                               {timeout: 20000});
}

// What the canvas shows, as the page's screenshot has it.
async function canvasPicture(page) {
    // Two animation frames, so that what a key changed has been drawn and shown.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(
        () => requestAnimationFrame(resolve))));
    const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
    const bytes = await page.screenshot({clip: box, captureBeyondViewport: false});
    return decodePng(Buffer.from(bytes));
}

async function compareWith(page, caseName, expectedName, view, ownBound) {
    const result = against(await canvasPicture(page), expected(expectedName));
    const bound = ownBound || kViewBounds[view] || {differing: kMostDifferentPixels, psnr: kLeastPsnr};
    check(caseName, result.differing <= bound.differing && result.psnr >= bound.psnr,
          `${result.differing} pixels differ beyond 3 %, PSNR ${result.psnr.toFixed(1)} dB` +
              (result.size ? `, canvas ${result.size}` : ''));
    return result;
}

async function title(page) {
    return page.evaluate(() => document.title);
}

async function pageText(page, id) {
    return page.evaluate((element) => document.getElementById(element).textContent, id);
}

async function main() {
    const server = await serve(site);
    const base = `http://127.0.0.1:${server.address().port}`;
    const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                  '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--disable-quic',
                  '--window-size=1280,1024'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const userData = fs.mkdtempSync(path.join(require('os').tmpdir(), 'velmora-chromium-'));
    const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                            userDataDir: userData,
                                            defaultViewport: {width: 1280, height: 1024}});
    // The page writes the clipboard, as a user's click lets it, and the test reads it back.
    await browser.defaultBrowserContext().overridePermissions(
        base, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    try {
        await viewCases(browser, base);
        await optionCases(browser, base);
        await keyCases(browser, base);
        await lightCases(browser, base);
        await panelCases(browser, base);
        await legendCases(browser, base);
        await smallWindowCase(browser, base);
        await phoneCase(browser, base);
        await linkCase(browser, base);
        await probeCase(browser, base);
        await pageCases(browser, base);
        await refusalCases(browser, base);
        await frameTime(browser, base);
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(userData, {recursive: true, force: true});
    }
    check('no error or warning in the browser console', consoleProblems.length === 0,
          consoleProblems.slice(0, 5).join(' | '));
    console.log(`${passed} passed, ${failures.length} failed`);
    process.exit(failures.length === 0 ? 0 : 1);
}

// Each time's page opens on one view, given in the address (each view in turn), and shows the
// others by their keys, 1 to 5.
async function viewCases(browser, base) {
    for (const [i, time] of kTimes.entries()) {
        const first = kViews[i % kViews.length];
        const page = await openPage(browser, base, `index.html?time=${time}&view=${first}&panel=off`);
        await drawn(page);
        await page.focus('#canvas');
        for (const view of [first, ...kViews.filter((v) => v !== first)]) {
            if (view !== first) await page.keyboard.press(String(kViews.indexOf(view) + 1));
            await compareWith(page, `${view} at ${time} ms`, `${view}-${time}`, view);
        }
        await page.close();
    }
}

async function optionCases(browser, base) {
    for (const c of kOptionCases) {
        const page = await openPage(browser, base, `index.html?${c.address}&panel=off`);
        await drawn(page);
        await compareWith(page, `?${c.address}`, c.name, 'frame', c.bound);
        await page.close();
    }
}

// The keys change what the page shows as they change the desktop's window.
async function keyCases(browser, base) {
    const page = await openPage(browser, base, 'index.html?time=8000&panel=off');
    await drawn(page);
    await page.focus('#canvas');
    await page.keyboard.press('4');
    await compareWith(page, 'key 4: the variance view', 'variance-8000', 'variance');
    await page.keyboard.press('5');
    await compareWith(page, 'key 5: the visibility view', 'visibility-8000', 'visibility');
    await page.keyboard.press('1');
    await page.keyboard.press('ArrowRight');
    await compareWith(page, '→: the light a step on', `frame-${steppedTime(8000, 1)}`);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await compareWith(page, '← three times: two steps back', `frame-${steppedTime(8000, -2)}`);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('B');
    await compareWith(page, 'B: on round the bounds, to Chebyshev\'s alone', 'chebyshev-8000');
    check('B: the title names the bound', (await title(page)).endsWith(', chebyshev'),
          await title(page));
    await page.keyboard.press('b');
    await compareWith(page, 'b: back to the demo\'s bound', 'frame-8000');
    // The inset is the map view shown last: the blurred one (key 3). Its label and the split
    // view's are GLUT's bitmap text.
    await page.keyboard.press('3');
    await page.keyboard.press('1');
    await page.keyboard.press('i');
    await compareWith(page, 'i: the blurred map inset in the frame, labelled', 'inset-blurred-8000');
    await page.keyboard.press('i');
    for (const key of [']', ']', 'v']) await page.keyboard.press(key);
    await compareWith(page, '] twice, v: the demo\'s blur beside twice its reach, labelled',
                      'split-8000');
    await page.keyboard.press('v');
    await page.keyboard.press('0');
    await page.keyboard.press(' ');
    await page.waitForFunction(() => document.title.includes(', running, '), {timeout: 5000})
        .catch(() => {});
    const running = await title(page);
    check('space: the light runs on', running.includes(', running, '), running);
    await new Promise((resolve) => setTimeout(resolve, 300));
    const moved = against(await canvasPicture(page), expected('frame-8000'));
    check('space: the frame moves with the light', moved.differing > kMostDifferentPixels,
          `${moved.differing} pixels differ from 8 s`);
    await page.keyboard.press(' ');
    await page.waitForFunction(() => document.title.includes(', paused, '), {timeout: 5000})
        .catch(() => {});
    check('space again: paused', (await title(page)).includes(', paused, '), await title(page));
    await page.close();
}

// l draws the light and its cone as the snapshot's --show-light does, and l again takes them
// away; a shift drag turns the light as the pointer turned round the circle's centre, and
// pauses it there.
async function lightCases(browser, base) {
    const page = await openPage(browser, base, `index.html?time=${kLightTime}&panel=off`);
    await drawn(page);
    await page.focus('#canvas');
    await page.keyboard.press('l');
    await compareWith(page, 'l: the light and its spot\'s cone drawn', `light-${kLightTime}`);
    check('l: the title says the light is drawn', (await title(page)).endsWith(', light drawn'),
          await title(page));
    await page.keyboard.press('l');
    await compareWith(page, 'l again: the frame alone', `frame-${kLightTime}`);
    await page.close();

    const dragged = await openPage(browser, base, 'index.html?time=8000&panel=off');
    await drawn(dragged);
    await dragged.focus('#canvas');
    const corner = await dragged.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x, y: r.y};
    });
    const [fromX, fromY] = kLightDrag.from;
    const [toX, toY] = kLightDrag.to;
    await dragged.keyboard.down('Shift');
    await dragged.mouse.move(corner.x + fromX, corner.y + fromY);
    await dragged.mouse.down();
    await dragged.mouse.move(corner.x + (fromX + toX) / 2, corner.y + (fromY + toY) / 2);
    await dragged.mouse.move(corner.x + toX, corner.y + toY);
    await dragged.mouse.up();
    await dragged.keyboard.up('Shift');
    const seconds = (kDraggedTime / 1000).toFixed(3);
    await dragged.waitForFunction((text) => document.title.includes(text), {timeout: 5000},
                                  `light at ${seconds} s, paused`).catch(() => {});
    check('shift drag: the light turned with the pointer, paused',
          (await title(dragged)).includes(`light at ${seconds} s, paused`), await title(dragged));
    await compareWith(dragged, 'shift drag: the frame of that time', `dragged-${kDraggedTime}`);
    await dragged.close();
}

// The panel, shown at start: every pixel outside the rectangle it says it covers is the
// frame's, and inside it draws; F1 hides it and the whole frame is the snapshot's again.
async function panelCases(browser, base) {
    const page = await openPage(browser, base, 'index.html?time=8000');
    await drawn(page);
    const said = /Panel at (\d+),(\d+), (\d+) x (\d+) pixels/g;
    await page.waitForFunction((pattern) => new RegExp(pattern).test(
        document.getElementById('output').textContent), {timeout: 10000}, said.source)
        .catch(() => {});
    // Dear ImGui sizes the panel by the frame before: the last line gives where it stays.
    await canvasPicture(page);
    const printed = [...(await pageText(page, 'output')).matchAll(said)].pop() || null;
    check('the panel is shown at start and says where', printed !== null);
    if (printed) {
        const [left, top, width, height] = printed.slice(1).map(Number);
        const shown = await canvasPicture(page);
        const reference = expected('frame-8000');
        // The panel's pixels that differ from the frame's.
        let drawnInside = 0;
        for (let y = top; y < Math.min(top + height, shown.height); ++y) {
            for (let x = left; x < Math.min(left + width, shown.width); ++x) {
                const at = 3 * (y * shown.width + x);
                if (Math.abs(shown.rgb[at] - reference.rgb[at]) > kFuzz) ++drawnInside;
            }
        }
        const result = outsidePanel(shown, reference, [left, top, width, height]);
        check('outside the panel, the frame', result.differing <= kMostDifferentPixels &&
              result.psnr >= kLeastPsnr,
              `${result.differing} pixels differ beyond 3 %, PSNR ${result.psnr.toFixed(1)} dB`);
        check('the panel draws over its rectangle', drawnInside > (width * height) / 4,
              `${drawnInside} of its ${width * height} pixels differ from the frame's`);
    }
    if (printed) await sliderCase(page, printed.slice(1).map(Number));
    await page.focus('#canvas');
    await page.keyboard.press('0');
    await page.keyboard.press('F1');
    await compareWith(page, 'F1: the panel hidden, the whole frame', 'frame-8000');
    await page.keyboard.press('F1');
    const again = against(await canvasPicture(page), expected('frame-8000'));
    check('F1 again: the panel shown', again.differing > 10000, `${again.differing} pixels differ`);
    await page.close();
}

// The light's place at a time, as the demo moves it: round the vertical axis on a radius of 50,
// 15 above the origin, a radian every two seconds from x = 50 towards positive z.
function lightAt(time) {
    return [50 * Math.cos(time / 2000), 15, 50 * Math.sin(time / 2000)];
}

// What the scene's depths from the light can be: every surface lies over the ground, the
// square from -45 to 55 in x and z at a height of 2, and no higher than 10 (the top cube's
// top), so that none is farther than the ground's farthest corner nor nearer than the ground
// under the light, 13 below it, seen at most at the light's frustum's corner, where a depth
// along the line of sight is the distance times the cosine of that corner's angle off the
// axis (45 degrees high at 4:3).
function sceneDepthBounds(time) {
    const light = lightAt(time);
    let farthest = 0;
    for (const x of [-45, 55]) {
        for (const z of [-45, 55]) {
            farthest = Math.max(farthest, Math.hypot(x - light[0], 2 - light[1], z - light[2]));
        }
    }
    const halfHeight = Math.tan((22.5 * Math.PI) / 180);
    const corner = Math.atan(Math.hypot(halfHeight, (halfHeight * 4) / 3));
    return {nearest: (light[1] - 2) * Math.cos(corner), farthest};
}

// With the panel shown, the page gives the panel's legend of each view as text (#legend); the
// moment views' legends name the scene's depth range that frame, read back from the map, which
// lies within what the scene's geometry allows.
async function legendCases(browser, base) {
    const time = 8000;
    const page = await openPage(browser, base, `index.html?time=${time}`);
    await drawn(page);
    await page.focus('#canvas');
    const bounds = sceneDepthBounds(time);
    const legends = new Set();
    for (const [i, view] of kViews.entries()) {
        await page.keyboard.press(String(i + 1));
        await page.waitForFunction((name) => document.title.startsWith(
            `Velmora explorer: ${name},`), {timeout: 5000}, view).catch(() => {});
        await canvasPicture(page);
        const legend = await pageText(page, 'legend');
        legends.add(legend);
        check(`the ${view} view's legend is on the page`, legend.length > 100 &&
              legends.size === i + 1, legend.slice(0, 60));
        if (view !== 'moments' && view !== 'blurred') continue;
        const range = /in this frame, ([0-9.]+) to ([0-9.]+) units from the light/.exec(legend);
        const [nearest, farthest] = range ? [Number(range[1]), Number(range[2])] : [NaN, NaN];
        check(`the ${view} view's legend: the scene's depths this frame`,
              nearest >= bounds.nearest && nearest < farthest && farthest <= bounds.farthest,
              `${range ? range[0] : legend}; the scene allows ${bounds.nearest.toFixed(1)} to ` +
                  `${bounds.farthest.toFixed(1)}`);
    }
    await page.close();
}

// In a 1024 x 768 browser window the page does not scroll either way: the canvas is fitted
// and its drawing buffer follows it, and the panel keeps within it, scrolling where the canvas
// is too short for it, its Copy button (the panel's lowest row) in reach at the end.
async function smallWindowCase(browser, base) {
    const page = await openPage(browser, base, 'index.html?time=8000', undefined,
                                {width: 1024, height: 768});
    await drawn(page);
    await canvasPicture(page);
    const fits = await page.evaluate(() => {
        const page = document.documentElement;
        const box = document.getElementById('canvas').getBoundingClientRect();
        return {scrolls: page.scrollWidth > innerWidth || page.scrollHeight > innerHeight,
                page: `${page.scrollWidth} x ${page.scrollHeight}`,
                shown: `${Math.round(box.width)}x${Math.round(box.height)}`,
                buffer: `${canvas.width}x${canvas.height}`};
    });
    check('1024 x 768: the page does not scroll, the canvas fitted',
          !fits.scrolls && fits.shown === fits.buffer,
          `page ${fits.page}, canvas ${fits.shown}, drawing buffer ${fits.buffer}`);
    const said = /Panel at (\d+),(\d+), (\d+) x (\d+) pixels/g;
    const printed = [...(await pageText(page, 'output')).matchAll(said)].pop() || null;
    const [left, top, width, height] = printed ? printed.slice(1).map(Number) : [0, 0, 0, 0];
    const [canvasWidth, canvasHeight] = fits.buffer.split('x').map(Number);
    check('1024 x 768: the panel within the canvas', printed !== null &&
          left + width <= canvasWidth && top + height <= canvasHeight,
          printed ? printed[0] : 'no panel printed');
    if (printed) {
        const box = await page.evaluate(() => {
            const r = document.getElementById('canvas').getBoundingClientRect();
            return {x: r.x, y: r.y};
        });
        // The wheel over the panel scrolls it to its end, a step a turn of the wheel.
        await page.mouse.move(box.x + left + width / 2, box.y + top + height / 2);
        for (let turn = 0; turn < 30; ++turn) {
            await page.mouse.wheel({deltaY: 100});
            await canvasPicture(page);
        }
        // Dear ImGui's window padding, 8 pixels, below the button.
        await page.mouse.click(box.x + left + width / 2, box.y + top + height - 16);
        await page.waitForFunction(() => document.getElementById('output').textContent.includes(
            'velmora-snapshot --time '), {timeout: 5000}).catch(() => {});
        const printedCommand = (await pageText(page, 'output')).split('\n')
            .find((line) => line.includes('velmora-snapshot --time ')) || '';
        check('1024 x 768: the panel\'s Copy button prints the command', printedCommand !== '');
        const copied = await clipboardText(page);
        check('the panel\'s Copy: the command on the clipboard', copied === printedCommand,
              copied);
    }
    await page.close();
}

// What the clipboard holds, as a program pasting from it reads it.
async function clipboardText(page) {
    return page.evaluate(() => navigator.clipboard.readText()).catch((error) => String(error));
}

function canvasBox(page) {
    return page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
}

// The rows of a picture from the top, all their width.
function topRows(picture, height) {
    return {width: picture.width, height,
            rgb: picture.rgb.subarray(0, picture.width * height * 3)};
}

function overlaps(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// A phone's page: the scene at the top of the canvas, uncovered and the snapshot's, the panel
// in the rows under it and nothing of the page over either; a tap on the page's button hides
// the panel, and the scene takes the whole canvas, as on a page opened without the panel; a
// tap again shows it.
async function phoneCase(browser, base) {
    const said = /Panel at (\d+),(\d+), (\d+) x (\d+) pixels/g;
    const page = await openPage(browser, base, 'index.html?time=8000', undefined, kPhone);
    await drawn(page);
    await page.waitForFunction((pattern) => new RegExp(pattern).test(
        document.getElementById('output').textContent), {timeout: 10000}, said.source)
        .catch(() => {});
    const shown = await canvasPicture(page);
    const layout = await page.evaluate(() => {
        const page = document.documentElement;
        const box = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return {x: r.x, y: r.y, width: r.width, height: r.height};
        };
        return {scrolls: page.scrollWidth > page.clientWidth ||
                         page.scrollHeight > page.clientHeight,
                page: `${page.scrollWidth} x ${page.scrollHeight}`,
                canvas: box('canvas'), buffer: [canvas.width, canvas.height],
                buttons: [box('panel-button'), box('link-button')]};
    });
    const [sceneWidth, sceneHeight] = kPhoneScene;
    const printed = [...(await pageText(page, 'output')).matchAll(said)].pop() || null;
    const [left, top, width, height] = printed ? printed.slice(1).map(Number) : [0, 0, 0, 0];
    const [canvasWidth, canvasHeight] = layout.buffer;
    check('a phone: the page does not scroll, the canvas its width and fitted',
          !layout.scrolls && canvasWidth === sceneWidth && canvasHeight >= (sceneHeight * 3) / 2 &&
              Math.round(layout.canvas.width) === canvasWidth &&
              Math.round(layout.canvas.height) === canvasHeight,
          `page ${layout.page}, canvas ${JSON.stringify(layout.canvas)}, drawing buffer ` +
              layout.buffer.join('x'));
    check('a phone: the panel in the rows under the scene, across the canvas, none over it',
          printed !== null && left === 0 && top === sceneHeight && width === canvasWidth &&
              top + height === canvasHeight,
          `${printed ? printed[0] : 'no panel printed'}; the scene ${sceneWidth} x ${sceneHeight}`);
    const onPage = (r) => ({x: layout.canvas.x + r[0], y: layout.canvas.y + r[1], width: r[2],
                            height: r[3]});
    const scene = onPage([0, 0, sceneWidth, sceneHeight]);
    const panel = onPage([left, top, width, height]);
    check('a phone: the page\'s buttons beside nothing of the canvas, in the first screen',
          layout.buttons.every((b) => !overlaps(b, layout.canvas) && b.y >= 0 &&
                                      b.y + b.height <= kPhone.height) &&
              !overlaps(scene, panel),
          JSON.stringify(layout.buttons));
    const uncovered = comparison(topRows(shown, sceneHeight), expected('phone-8000'));
    check('a phone: the scene uncovered, the snapshot\'s at its size',
          uncovered.differing <= kMostDifferentPixels && uncovered.psnr >= kLeastPsnr,
          `${uncovered.differing} pixels differ beyond 3 %, PSNR ${uncovered.psnr.toFixed(1)} dB`);

    const without = await openPage(browser, base, 'index.html?time=8000&panel=off', undefined,
                                   kPhone);
    await drawn(without);
    const alone = await canvasPicture(without);
    await without.close();

    await page.tap('#panel-button');
    await page.waitForFunction(() => document.getElementById('panel-button')
        .getAttribute('aria-expanded') === 'false', {timeout: 5000}).catch(() => {});
    const button = await page.evaluate(() => {
        const b = document.getElementById('panel-button');
        return `${b.textContent}, expanded ${b.getAttribute('aria-expanded')}`;
    });
    check('a phone: a tap on the button hides the panel, and it says so',
          button === 'Show the panel, expanded false', button);
    const hidden = comparison(await canvasPicture(page), alone);
    check('a phone: the panel hidden, the whole canvas the scene, as without the panel',
          hidden.differing <= kMostDifferentPixels && hidden.psnr >= kLeastPsnr,
          `${hidden.differing} pixels differ beyond 3 %, PSNR ${hidden.psnr.toFixed(1)} dB`);
    await page.tap('#panel-button');
    const again = comparison(topRows(await canvasPicture(page), sceneHeight),
                             expected('phone-8000'));
    const back = [...(await pageText(page, 'output')).matchAll(said)].pop() || null;
    check('a phone: a tap again, the panel under the scene once more',
          back !== null && back[0] === printed[0] && again.differing <= kMostDifferentPixels,
          `${back ? back[0] : 'no panel printed'}; the scene: ${again.differing} pixels differ`);
    await page.close();
}

// The page's link: a state made by keys and the mouse, the panel hidden, copied as the page's
// address by the link button, opens in a fresh page on the same frame and title.
async function linkCase(browser, base) {
    const page = await openPage(browser, base, 'index.html?time=8000&panel=off');
    await drawn(page);
    await page.focus('#canvas');
    const box = await canvasBox(page);
    // The blur a step up held for the split's left part, then two steps down, the split's
    // seam dragged left, the light and the inset drawn, the camera orbited, the magnifier on
    // and the probe pinned, which the magnifier follows to.
    for (const key of [']', 'j', '[', '[', 'v', 'l', 'i']) await page.keyboard.press(key);
    await page.mouse.move(box.x + 512, box.y + 400);
    await page.mouse.down();
    await page.mouse.move(box.x + 400, box.y + 400, {steps: 4});
    await page.mouse.up();
    await page.mouse.move(box.x + 800, box.y + 600);
    await page.mouse.down();
    await page.mouse.move(box.x + 860, box.y + 580, {steps: 4});
    await page.mouse.up();
    await page.keyboard.press('z');
    await page.mouse.click(box.x + kProbePixel[0], box.y + kProbePixel[1], {button: 'right'});
    const shown = await canvasPicture(page);
    const shownTitle = await title(page);
    await page.click('#link-button');
    await page.waitForFunction(() => /^Copied: /.test(
        document.getElementById('link-said').textContent), {timeout: 5000}).catch(() => {});
    const copied = await clipboardText(page);
    const parts = ['split', 'seam=', 'reference=blur=', 'show-light', 'inset=blurred',
                   'orbit=', 'loupe=', `probe=${kProbePixel.join(',')}`, 'panel=off'];
    const missing = parts.filter((part) => !copied.includes(part));
    check('the link button: the page\'s address of the frame on the clipboard',
          copied.startsWith(`${base}/index.html?time=8000&`) && missing.length === 0 &&
              !copied.includes('size=') &&
              (await pageText(page, 'link-said')) === `Copied: ${copied}`,
          `${copied}${missing.length ? '; missing ' + missing.join(', ') : ''}`);
    await page.close();

    const opened = await openPage(browser, base, copied.slice(base.length + 1));
    await drawn(opened);
    const result = comparison(await canvasPicture(opened), shown);
    check('the link opened afresh: the same frame',
          result.differing <= kMostDifferentPixels && result.psnr >= kLeastPsnr,
          `${result.differing} pixels differ beyond 3 %, PSNR ${result.psnr.toFixed(1)} dB`);
    const openedTitle = await title(opened);
    check('the link opened afresh: the same title', openedTitle === shownTitle,
          `${openedTitle} | ${shownTitle}`);
    await opened.close();
}

// A right click on the scene pins the probe: the page prints the line the Linux snapshot prints
// for that pixel, each part to SwiftShader's rounding (the light's depth closer, as it rests on
// no difference of moments), and the frame is the snapshot's, marker and all. The panel, which
// stands over the canvas's right-hand side on the page, is hidden, as the pixel lies under it.
async function probeCase(browser, base) {
    const page = await openPage(browser, base, 'index.html?time=8000&panel=off');
    await drawn(page);
    const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x, y: r.y};
    });
    await canvasPicture(page);
    const at = `probe ${kProbePixel.join(',')}: `;
    await page.mouse.click(box.x + kProbePixel[0], box.y + kProbePixel[1], {button: 'right'});
    await page.waitForFunction((text) => document.getElementById('output').textContent.includes(
        text), {timeout: 10000}, at).catch(() => {});
    const lineOf = (text) => (text.split('\n').find((line) => line.startsWith(at)) || '');
    const line = lineOf(await pageText(page, 'output'));
    const desktop = lineOf(fs.readFileSync(path.join(expectedFolder, 'probe-8000.txt'), 'latin1'));
    const parts = (text) => Object.fromEntries([...text.slice(at.length).matchAll(
        /([a-z-]+) (\S+)/g)].map((m) => [m[1], m[2]]));
    const shown = parts(line);
    const wanted = parts(desktop);
    const names = Object.keys(wanted);
    // The parts in world units are the fractions of the far plane times the far plane, which
    // the snapshot's own line gives.
    const farPlane = Number(wanted['d-units']) / Number(wanted.d);
    const within = (name) => {
        if (name === 'spot') return shown.spot === wanted.spot;
        const fraction = name.endsWith('-units') ? name.slice(0, -'-units'.length) : name;
        const scale = name.endsWith('-units') ? farPlane : 1;
        return Math.abs(Number(shown[name]) - Number(wanted[name])) <=
               scale * (fraction === 'd' ? 1e-4 : 0.02);
    };
    const off = names.filter((name) => !within(name));
    check('a right click: the probe\'s line is the snapshot\'s', desktop !== '' &&
          names.length === 16 && off.length === 0, `${line} | the snapshot: ${desktop}`);
    const result = outsidePanel(await canvasPicture(page), expected('probe-8000'), [0, 0, 0, 0]);
    check('a right click: the snapshot\'s frame with the marker',
          result.differing <= kMostDifferentPixels && result.psnr >= kLeastPsnr,
          `${result.differing} pixels differ beyond 3 %, PSNR ${result.psnr.toFixed(1)} dB`);
    await page.close();
}

// The panel's sliders are the rows of Dear ImGui's dark frame colour, over the panel's opaque
// background, that span most of the panel's width but not all of it, as the view's list does,
// and end on the background, where the technique's list, as wide, ends on its arrow's button;
// the first is the blur's. A click at its right end sets the blur's last step, 3.
function sliderRows(picture, [left, top, width, height]) {
    const frame = [0.16, 0.29, 0.48].map((c) => 255 * (0.54 * c + 0.46 * 0.06));
    const background = 255 * 0.06;
    const rows = [];
    for (let y = top; y < Math.min(top + height, picture.height); ++y) {
        let first = -1;
        let last = -1;
        let count = 0;
        for (let x = left; x < Math.min(left + width, picture.width); ++x) {
            const at = 3 * (y * picture.width + x);
            if ([0, 1, 2].every((c) => Math.abs(picture.rgb[at + c] - frame[c]) <= 3)) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        }
        const span = last - first + 1;
        const after = 3 * (y * picture.width + last + 1);
        const endsOnBackground =
            [0, 1, 2].every((c) => Math.abs(picture.rgb[after + c] - background) <= 3);
        if (count > 0 && span >= width * 0.5 && span <= width * 0.85 && endsOnBackground) {
            rows.push({y, first, last});
        }
    }
    return rows;
}

async function sliderCase(page, rectangle) {
    const rows = sliderRows(await canvasPicture(page), rectangle);
    if (rows.length === 0) {
        check('a slider of the panel: the blur at its last step', false, 'no slider found');
        return;
    }
    const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x, y: r.y};
    });
    // The middle of the first slider's rows.
    let end = 0;
    while (end + 1 < rows.length && rows[end + 1].y === rows[end].y + 1) ++end;
    const row = rows[Math.floor(end / 2)];
    await page.mouse.click(box.x + row.last - 2, box.y + row.y);
    await page.waitForFunction(() => document.title.includes('blur 3'), {timeout: 5000})
        .catch(() => {});
    const shown = await title(page);
    check('a slider of the panel: the blur at its last step', shown.includes('blur 3'), shown);
    // Where the panel stands now, as it last said.
    const shownPicture = await canvasPicture(page);
    const said = [...(await pageText(page, 'output')).matchAll(
        /Panel at (\d+),(\d+), (\d+) x (\d+) pixels/g)].pop();
    const result = outsidePanel(shownPicture, expected('blur-3-8000'),
                                said ? said.slice(1).map(Number) : rectangle);
    check('the slider: outside the panel, the frame at that blur',
          result.differing <= kMostDifferentPixels && result.psnr >= kLeastPsnr,
          `${result.differing} pixels differ beyond 3 %, PSNR ${result.psnr.toFixed(1)} dB`);
}

// The comparison of a picture with the reference outside the panel's rectangle: inside it the
// reference's own pixels are taken.
function outsidePanel(shown, reference, [left, top, width, height]) {
    const outside = {width: shown.width, height: shown.height, rgb: Buffer.from(shown.rgb)};
    for (let y = top; y < Math.min(top + height, shown.height); ++y) {
        for (let x = left; x < Math.min(left + width, shown.width); ++x) {
            const at = 3 * (y * shown.width + x);
            reference.rgb.copy(outside.rgb, at, at, at + 3);
        }
    }
    return comparison(outside, reference);
}

async function pageCases(browser, base) {
    // The title is the explorer's once a frame is drawn; the line under the canvas shows it.
    let page = await openPage(browser, base, 'index.html?time=8000&view=visibility&panel=off');
    await drawn(page);
    const shown = await title(page);
    check('the title is the explorer\'s',
          /^Velmora explorer: visibility, light at 8\.000 s, paused, speed 1, [a-z-]+$/
              .test(shown), shown);
    check('the line under the canvas shows the title', (await pageText(page, 'figures')) === shown);
    const size = await page.evaluate(() => [canvas.width, canvas.height].join('x'));
    check('the canvas is 1024 x 768', size === '1024x768', size);

    // Tab, F1, the arrows and a right click stay the canvas's.
    await page.focus('#canvas');
    await page.evaluate(() => {
        window.defaultsPrevented = [];
        for (const type of ['keydown', 'contextmenu']) {
            window.addEventListener(type, (event) => window.defaultsPrevented.push(
                `${type} ${event.key || event.button} ${event.defaultPrevented}`));
        }
    });
    // F1 twice shows the panel and hides it again; space twice runs the light and pauses it
    // again, and r puts it back at 8 s.
    for (const key of ['Tab', 'F1', 'F1', 'ArrowDown', 'ArrowUp', ' ', ' ']) {
        await page.keyboard.press(key);
    }
    const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    });
    // The second right click, on the probe's marker, takes away the probe the first pinned.
    await page.mouse.click(box.x, box.y, {button: 'right'});
    await page.mouse.click(box.x, box.y, {button: 'right'});
    const prevented = await page.evaluate(() => window.defaultsPrevented);
    check('Tab, F1, the arrows, space and a right click do nothing to the page',
          prevented.length === 9 && prevented.every((line) => line.endsWith(' true')),
          prevented.join(', '));
    check('the canvas keeps the focus', await page.evaluate(
        () => document.activeElement === document.getElementById('canvas')));

    await page.keyboard.press('r');

    // p saves the picture as the desktop names it.
    const client = await browser.target().createCDPSession();
    fs.mkdirSync(downloads, {recursive: true});
    await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.keyboard.press('p');
    const saved = path.join(downloads, 'velmora-explore-visibility-8000.png');
    for (let i = 0; i < 50 && !fs.existsSync(saved); ++i) {
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    if (fs.existsSync(saved)) {
        const result = against(decodePng(fs.readFileSync(saved)), expected('visibility-8000'));
        const bound = kViewBounds.visibility;
        check('p saves the frame', result.differing <= bound.differing && result.psnr >= bound.psnr,
              `${saved}: ${result.differing} pixels differ`);
    } else {
        check('p saves the frame', false, `no ${saved}`);
    }

    // A drag and a pinch move the camera; r puts it back.
    await page.keyboard.press('1');
    await page.mouse.move(box.x, box.y);
    await page.mouse.down();
    await page.mouse.move(box.x + 120, box.y + 40, {steps: 4});
    await page.mouse.up();
    const dragged = against(await canvasPicture(page), expected('frame-8000'));
    check('a drag orbits the camera', dragged.differing > 10000,
          `${dragged.differing} pixels differ`);
    await page.keyboard.press('r');
    await compareWith(page, 'r after a drag: the demo\'s camera', 'frame-8000');
    await touchCases(page, box);

    // Escape ends the loop: the last frame stays, with a line that says so.
    await page.keyboard.press('r');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 5000})
        .catch(() => {});
    const endedLine = await pageText(page, 'ended');
    check('Escape: a line says the loop has ended', /ended/.test(endedLine), endedLine);
    const afterTitle = await title(page);
    await page.keyboard.press(' ');
    await new Promise((resolve) => setTimeout(resolve, 200));
    check('Escape: nothing is drawn after it', (await title(page)) === afterTitle);
    await compareWith(page, 'Escape: the last frame stays', 'frame-8000');
    await page.close();

    page = await openPage(browser, base, 'index.html?time=8000&panel=off');
    await drawn(page);
    await page.focus('#canvas');
    await page.keyboard.press('q');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 5000})
        .catch(() => {});
    check('q: a line says the loop has ended', /ended/.test(await pageText(page, 'ended')));
    await page.close();

    page = await openPage(browser, base, 'demo.html');
    await page.waitForFunction(() => document.getElementById('output').textContent
        .includes('Ping-Pong FBO: 256x192'), {timeout: 20000}).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 300));
    const demo = await canvasPicture(page);
    let lit = 0;
    for (let i = 0; i < demo.rgb.length; i += 3) lit += demo.rgb[i] > 60 ? 1 : 0;
    check('the demo\'s page draws its frame', demo.width === 1024 && lit > 50000,
          `${lit} pixels brighter than the shadows`);
    await page.close();
}

// One finger orbits like a drag; two, moved apart, come nearer, and r goes back.
async function touchCases(page, centre) {
    const client = await page.target().createCDPSession();
    const touch = (type, points) => client.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y], id) => ({x, y, id}))});
    await touch('touchStart', [[centre.x, centre.y]]);
    for (let i = 1; i <= 4; ++i) await touch('touchMove', [[centre.x + 30 * i, centre.y + 10 * i]]);
    await touch('touchEnd', []);
    const turned = against(await canvasPicture(page), expected('frame-8000'));
    check('one finger orbits the camera', turned.differing > 10000,
          `${turned.differing} pixels differ`);
    await page.keyboard.press('r');
    await touch('touchStart', [[centre.x - 40, centre.y], [centre.x + 40, centre.y]]);
    for (let i = 1; i <= 5; ++i) {
        await touch('touchMove', [[centre.x - 40 - 20 * i, centre.y], [centre.x + 40 + 20 * i, centre.y]]);
    }
    await touch('touchEnd', []);
    const nearer = against(await canvasPicture(page), expected('frame-8000'));
    check('two fingers apart zoom in', nearer.differing > 10000,
          `${nearer.differing} pixels differ`);
    await page.keyboard.press('r');
    await compareWith(page, 'r after touches: the demo\'s camera', 'frame-8000');

    // A finger held still is the right click a touch screen lacks: it pins the probe, and on
    // the marker takes it away, the camera unmoved. Held for twice the half second it takes.
    const box = await canvasBox(page);
    const at = [box.x + kProbePixel[0], box.y + kProbePixel[1]];
    const hold = async () => {
        await touch('touchStart', [at]);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        await touch('touchEnd', []);
        await canvasPicture(page);
    };
    await hold();
    const pinned = (await pageText(page, 'output')).includes(`probe ${kProbePixel.join(',')}: `);
    const marked = against(await canvasPicture(page), expected('frame-8000'));
    await hold();
    check('a finger held still pins the probe there, and again takes it away',
          pinned && marked.differing > 0 &&
              (await pageText(page, 'output')).includes('Probe taken away'),
          `pinned ${pinned}, ${marked.differing} pixels differ with the marker`);
    await compareWith(page, 'a long press: the camera unmoved', 'frame-8000');
}

// What the page says when it cannot draw: the explorer's own message for a wrong parameter,
// and words for a browser without WebGL 2 or a float extension; nothing is drawn.
async function refusalCases(browser, base) {
    const cases = [
        {name: 'an unknown parameter', address: 'index.html?colour=red',
         words: "velmora-explore: unknown argument '--colour=red'"},
        {name: 'a time that is no number', address: 'index.html?time=soon',
         words: "velmora-explore: --time takes a whole number of milliseconds"},
        {name: 'a view there is none of', address: 'index.html?view=sky',
         words: "velmora-explore: there is no view 'sky'"},
        {name: 'a NUL in a value', address: 'index.html?time=80%0000',
         words: 'The address\'s parameter "time" holds a NUL character (%00)'},
        {name: 'no WebGL 2', address: 'index.html',
         words: 'This browser lacks WebGL 2, which Velmora needs',
         prepare: () => {
             const original = HTMLCanvasElement.prototype.getContext;
             HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
                 return type === 'webgl2' ? null : original.call(this, type, ...rest);
             };
         }},
        {name: 'no float colour buffers', address: 'index.html',
         words: 'This browser lacks EXT_color_buffer_float, which Velmora needs',
         prepare: () => {
             const original = WebGL2RenderingContext.prototype.getExtension;
             WebGL2RenderingContext.prototype.getExtension = function (name) {
                 return name === 'EXT_color_buffer_float' ? null : original.call(this, name);
             };
         }},
        {name: 'no linear float filtering', address: 'index.html',
         words: 'This browser lacks OES_texture_float_linear, which Velmora needs',
         prepare: () => {
             const original = WebGL2RenderingContext.prototype.getExtension;
             WebGL2RenderingContext.prototype.getExtension = function (name) {
                 return name === 'OES_texture_float_linear' ? null : original.call(this, name);
             };
         }},
    ];
    for (const c of cases) {
        const page = await openPage(browser, base, c.address, c.prepare);
        await page.waitForFunction(() => document.getElementById('canvas').hidden,
                                   {timeout: 20000}).catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, 300));
        const said = await pageText(page, 'messages');
        // As a user sees it: the message in the first screen, the canvas taking no room, and
        // no line that still says the explorer is loading.
        const seen = await page.evaluate(() => {
            const message = document.getElementById('messages').getBoundingClientRect();
            const canvas = document.getElementById('canvas').getBoundingClientRect();
            const figures = document.getElementById('figures');
            return {message: message.height > 0 && message.top >= 0 &&
                             message.bottom <= innerHeight,
                    canvas: canvas.width === 0 && canvas.height === 0,
                    loading: figures.offsetHeight > 0 && /Loading/.test(figures.textContent),
                    drawn: document.title.startsWith('Velmora explorer: ')};
        });
        check(`${c.name}: the page says so and draws nothing`,
              seen.message && said.includes(c.words) && seen.canvas && !seen.loading &&
                  !seen.drawn,
              `${said.trim().split('\n')[0]} (${JSON.stringify(seen)})`);
        await page.close();
    }
}

// The frame time as the explorer's title gives it while the light runs, for the README; a
// figure, not a check.
async function frameTime(browser, base) {
    const page = await openPage(browser, base, 'index.html?panel=off');
    await drawn(page);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const fps = parseFloat(/([0-9.]+) fps/.exec(await title(page))[1]);
    console.log(`figure: the running frame in this browser: ${fps.toFixed(1)} fps, ` +
                `${(1000 / fps).toFixed(1)} ms a frame`);
    await page.close();
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
