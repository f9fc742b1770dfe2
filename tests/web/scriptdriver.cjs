// Runs a scenario script on the web module in node, as the page would drive
// it, under a virtual clock that moves as the scenario runner's does: a wait
// runs every tick that falls due, each at its due time.
"use strict";

const tickinterval = 20;
const clockstart = 100000; // where the runner's virtual clock starts
const buttons = { left: 0, right: 1, middle: 2 };
const modifiers = { "shift+": 1, "alt+": 2, "ctrl+": 4 };
const keys = {
    escape: 27, up: 38, down: 40, left: 37, right: 39, pageup: 33, pagedown: 34, enter: 13, space: 32,
    home: 36, end: 35, q: 81, f11: 122, playpause: 179, stop: 178, nexttrack: 176, prevtrack: 177,
};

function readkey(word) {
    let shift = 0;
    for (let more = true; more;) {
        more = false;
        for (const [prefix, flag] of Object.entries(modifiers)) {
            if (word.startsWith(prefix) && word.length > prefix.length) {
                word = word.slice(prefix.length);
                shift |= flag;
                more = true;
            }
        }
    }
    const key = word in keys ? keys[word] : Number(word);
    if (!Number.isInteger(key)) throw new Error("unknown key " + word);
    return { key, shift };
}

// The settings file the page would keep, from the script's set lines.
function settingsfile(lines) {
    const values = lines.filter((w) => w[0] === "set").map((w) => `${w.slice(1, -1).join(" ")}=${w[w.length - 1]}`);
    return "SOFTWARE\\VKT\\Mirvo2\n" + values.join("\n") + "\n";
}

// seen.shot(name, {height, rgba}) is called at every shot line,
// seen.sound(name, bytes) at every sound line.
async function drivescript(factory, archives, script, seen) {
    const lines = script.split("\n").map((l) => l.split("#")[0].trim().split(/\s+/).filter((w) => w));
    let clock = clockstart;
    const module = await factory({ page: { now: () => clock }, print: () => {}, printErr: () => {} });
    module.FS.mkdir("/disk");
    for (const [name, bytes] of archives) module.FS.writeFile("/disk/" + name, bytes);
    module.FS.mkdir("/settings");
    module.FS.writeFile("/settings/Mirvo2.conf", settingsfile(lines));

    // No switches (an empty string) and no setup form: the runner shows none.
    const noswitches = module._malloc(1);
    module.HEAPU8[noswitches] = 0;
    const disk = module._mirvo_create(noswitches);
    module._free(noswitches);
    if (!module._mirvo_start(disk, 0)) throw new Error("the disk did not start");
    // The runner's pointer starts in the desktop's corner, which is the frame's
    // own corner once the window is full screen (as it starts unless told
    // otherwise): the page gets it there too.
    const windowed = lines.some((w) => w[0] === "set" && /^full$/i.test(w[1]) && w[w.length - 1] === "0");
    if (!windowed) module._mirvo_pointer(disk, 0, 0);
    let lasttick = clock;
    let ended = false;
    const area = module._malloc(16);
    const wait = (ms) => {
        for (;;) {
            const untiltick = lasttick + tickinterval - clock;
            if (ended || ms < untiltick) break;
            ms -= untiltick;
            lasttick += tickinterval;
            clock = lasttick;
            if (module._mirvo_step(disk) < 0) ended = true;
        }
        clock += ms;
    };
    // Input is handled at once; a granted close request ends the disk at the
    // next step, which runs now as the runner ends it at once.
    const input = (call) => {
        if (ended) return;
        call();
        const due = module._mirvo_step(disk);
        if (due < 0) ended = true;
    };
    for (const w of lines) {
        if (w.length === 0 || w[0] === "set" || w[0] === "expect") continue;
        const [command, a, b, c] = w;
        const at = () => [Number(a), Number(b)];
        if (command === "wait") wait(Number(a));
        else if (command === "move") input(() => module._mirvo_pointer(disk, ...at()));
        else if (command === "press") input(() => module._mirvo_press(disk, buttons[c || "left"], ...at()));
        else if (command === "release") input(() => module._mirvo_release(disk, buttons[c || "left"], ...at()));
        else if (command === "wheel") input(() => module._mirvo_wheel(disk, a === "down" ? 1 : 0));
        else if (command === "keydown") input(() => { const k = readkey(a); module._mirvo_keydown(disk, k.key, k.shift); });
        else if (command === "keyup") input(() => module._mirvo_keyup(disk, readkey(a).key));
        else if (command === "focus") input(() => module._mirvo_focuslost(disk));
        else if (command === "close") input(() => module._mirvo_close(disk));
        else if (command === "shot") {
            module._mirvo_changed(disk, area);
            const height = 480;
            const pixels = module._mirvo_pixels(disk);
            seen.shot(a, { height, rgba: module.HEAPU8.subarray(pixels, pixels + 640 * height * 4) });
        } else if (command === "sound") {
            const size = Number(b) * module._mirvo_soundchannels(disk) * module._mirvo_soundbytes(disk);
            const buffer = module._malloc(size);
            module._mirvo_sound(disk, buffer, Number(b));
            seen.sound(a, Buffer.from(module.HEAPU8.subarray(buffer, buffer + size)));
            module._free(buffer);
        } else throw new Error("the page has no command " + command);
    }
    module._free(area);
}

module.exports = { drivescript };
