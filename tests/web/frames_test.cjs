// The browser build's frames and sound against the desktop's: each scene script runs
// through the scenario runner (mirvo2-scenario) and through the web module
// in node, tick by tick under the same virtual clock, with the same input;
// every shot the runner takes must be byte-equal to the canvas at that
// moment, and every stretch of sound it records must be bit-identical.
//
//   node frames_test.cjs MODULE.js RUNNER DATAFOLDER SCENE.txt...
//
// The scripts use the runner's commands the page has too (set, wait, move,
// press, release, wheel, keydown, keyup, focus lost, close, shot, sound); lines the
// page has no part in (expect ...) are the runner's alone.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { drivescript } = require("./scriptdriver.cjs");

// The RGB rows of an 8-bit RGB PNG without interlace, as the runner writes.
function readpng(file) {
    const bytes = fs.readFileSync(file);
    let at = 8;
    let width = 0, height = 0;
    const data = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString("latin1", at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(file + ": not 8-bit RGB");
        } else if (type === "IDAT") {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * 3;
    const rgb = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
            const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
            const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            else if (filter === 2) predicted = b;
            else if (filter === 3) predicted = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rgb[y * stride + x] = (line[x] + predicted) & 0xff;
        }
    }
    return { width, height, rgb };
}

// How many pixels of the canvas differ from the shot, and the first of them.
function compare(shot, canvas) {
    if (shot.height !== canvas.height) return { count: -1, first: `${canvas.height} rows, not ${shot.height}` };
    let count = 0, first = "";
    for (let i = 0, j = 0; i < shot.rgb.length; i += 3, j += 4) {
        if (shot.rgb[i] !== canvas.rgba[j] || shot.rgb[i + 1] !== canvas.rgba[j + 1] || shot.rgb[i + 2] !== canvas.rgba[j + 2]) {
            if (count++ === 0) first = `at ${(i / 3) % shot.width},${Math.floor(i / 3 / shot.width)}`;
        }
    }
    return { count, first };
}

// How many bytes of the sound differ from the runner's, and the first.
function comparesound(wanted, seen) {
    if (wanted.length !== seen.length) return { count: -1, first: `${seen.length} bytes, not ${wanted.length}` };
    let count = 0, first = "";
    for (let i = 0; i < wanted.length; ++i)
        if (wanted[i] !== seen[i] && count++ === 0) first = `at byte ${i}`;
    return { count, first };
}

async function main() {
    const [modulefile, runner, data, ...scenes] = process.argv.slice(2);
    const factory = require(path.resolve(modulefile));
    const archives = ["gfx.dat", "doc.dat", "mus.dat"].map((name) => [name, fs.readFileSync(path.join(data, name))]);
    let passed = 0, failed = 0;
    for (const scene of scenes) {
        const out = fs.mkdtempSync(path.join(os.tmpdir(), "mirvo2-frames-"));
        try {
            execFileSync(runner, [scene, "--data", data, "--out", out], { stdio: ["ignore", "ignore", "inherit"] });
            const shots = [];
            await drivescript(factory, archives, fs.readFileSync(scene, "latin1"), {
                shot: (name, canvas) => shots.push([name, compare(readpng(path.join(out, name)), canvas)]),
                sound: (name, bytes) => shots.push([name, comparesound(fs.readFileSync(path.join(out, name)), bytes)]),
            });
            for (const [name, { count, first }] of shots) {
                const where = `${path.basename(scene)} ${name}`;
                if (count === 0) {
                    ++passed;
                } else {
                    ++failed;
                    console.log(`FAILED ${where}: ${count < 0 ? first : count + " differ, first " + first}`);
                }
            }
            if (shots.length === 0) {
                ++failed;
                console.log(`FAILED ${path.basename(scene)}: it takes no shot`);
            }
        } finally {
            fs.rmSync(out, { recursive: true, force: true });
        }
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((e) => {
    console.error(e);
    process.exitCode = 1;
});
