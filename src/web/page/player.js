// The page's side of the disk: the module's canvas, timer, input, settings,
// message boxes and sound. Runs from file:// as from any static host; it
// fetches nothing.
"use strict";
(function () {
    const framewidth = 640, frameheight = 480;
    const settingskey = "SOFTWARE\\VKT\\Mirvo2";
    const settingsfile = "/settings/Mirvo2.conf";
    const soundchunk = 2048; // frames the sound callback asks for at a time
    // DOM mouse buttons to the program's: left, middle, right.
    const buttons = [0, 2, 1];
    // Keys the program takes whose default the page must not run (scrolling).
    const ownkeys = new Set([13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40]);

    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d");
    const messagebox = document.getElementById("message");
    const soundbar = document.getElementById("sound");
    const stats = { ticks: [], soundframes: 0, underruns: 0, firstframe: 0 };
    window.mirvo2stats = stats;

    let module = null;
    let disk = 0;
    let area = 0;
    let image = null;
    let scale = 1;
    let redrawall = true;

    function archive(name) {
        const text = document.getElementById("mirvo2-" + name).textContent.replace(/\s+/g, "");
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    // The canvas at its scale, in the middle of the page on whole pixels (a
    // half pixel would blur every frame pixel). Full screen, the browser's own
    // style puts it.
    function resize() {
        const width = framewidth * scale, height = canvas.height * scale;
        canvas.style.width = width + "px";
        canvas.style.height = height + "px";
        canvas.style.left = Math.max(0, Math.floor((window.innerWidth - width) / 2)) + "px";
        canvas.style.top = Math.max(0, Math.floor((window.innerHeight - height) / 2)) + "px";
    }

    // Frame pixels under a pointer event. Full screen, the browser letterboxes
    // the canvas in the whole screen.
    function framepoint(e) {
        const r = canvas.getBoundingClientRect();
        const factor = Math.min(r.width / framewidth, r.height / canvas.height);
        const left = r.left + (r.width - framewidth * factor) / 2, top = r.top + (r.height - canvas.height * factor) / 2;
        return [Math.floor((e.clientX - left) / factor), Math.floor((e.clientY - top) / factor)];
    }

    const page = {
        now: () => Math.floor(performance.now()),
        fullscreen(on) {
            if (on && document.fullscreenElement !== canvas && canvas.requestFullscreen)
                canvas.requestFullscreen().catch(() => {}); // refused without a gesture
            else if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
            resize();
        },
        windowscale(n) {
            scale = n;
            resize();
        },
        viewport: () => ({ width: window.innerWidth, height: window.innerHeight }),
        systemcursor(show) {
            canvas.style.cursor = show ? "default" : "none";
        },
        showmessage(text) {
            messagebox.querySelector("p").textContent = text;
            messagebox.hidden = false;
        },
        messageopen: () => !messagebox.hidden,
    };

    function draw() {
        const heap = module.HEAPU8;
        if (!image || image.data.buffer !== heap.buffer) {
            const pixels = module._mirvo_pixels(disk);
            image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, framewidth * frameheight * 4), framewidth, frameheight);
        }
        const changed = module._mirvo_changed(disk, area);
        if (redrawall) {
            context.putImageData(image, 0, 0);
            redrawall = false;
        } else if (changed) {
            const [l, t, r, b] = module.HEAP32.subarray(area >> 2, (area >> 2) + 4);
            context.putImageData(image, 0, 0, l, t, r - l, b - t);
        }
        if (!stats.firstframe) stats.firstframe = performance.now();
    }

    function storesettings() {
        try {
            localStorage.setItem(settingskey, module.FS.readFile(settingsfile, { encoding: "utf8" }));
        } catch (e) {
            // No storage (a private window, say): the settings last as long as the page.
        }
    }

    // The timer: each step says when the next is due, on the 20 ms beat.
    function run() {
        const before = performance.now();
        const wait = module._mirvo_step(disk);
        draw();
        if (wait === 0) stats.ticks.push(performance.now() - before);
        if (wait < 0) {
            storesettings();
            module._mirvo_end(disk);
            disk = 0;
            soundbar.hidden = true;
            document.title += " (ended)";
            return;
        }
        setTimeout(run, wait);
    }

    // Sound starts at the first gesture: browsers refuse it before one.
    let audio = null;
    function startsound() {
        soundbar.hidden = true;
        if (audio || !disk || module._mirvo_soundrate(disk) <= 0) return;
        const rate = module._mirvo_soundrate(disk);
        const channels = module._mirvo_soundchannels(disk);
        const bytes = module._mirvo_soundbytes(disk);
        audio = new AudioContext({ sampleRate: rate });
        const buffer = module._malloc(soundchunk * channels * bytes);
        // A ScriptProcessor runs on the page's own thread and from file://,
        // where a worklet could not share the module's memory.
        const node = audio.createScriptProcessor(soundchunk, 0, 2);
        let last = 0;
        node.onaudioprocess = (e) => {
            const frames = e.outputBuffer.length;
            const now = performance.now();
            if (last && now - last > (1500 * frames) / rate) ++stats.underruns;
            last = now;
            if (!disk) return;
            module._mirvo_sound(disk, buffer, frames);
            const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
            if (bytes === 2) {
                const samples = module.HEAP16.subarray(buffer >> 1, (buffer >> 1) + frames * channels);
                for (let i = 0; i < frames; ++i) {
                    left[i] = samples[i * channels] / 32768;
                    right[i] = samples[i * channels + channels - 1] / 32768;
                }
            } else {
                const samples = module.HEAPU8.subarray(buffer, buffer + frames * channels);
                for (let i = 0; i < frames; ++i) {
                    left[i] = (samples[i * channels] - 128) / 128;
                    right[i] = (samples[i * channels + channels - 1] - 128) / 128;
                }
            }
            stats.soundframes += frames;
        };
        node.connect(audio.destination);
    }

    function listen() {
        canvas.addEventListener("mousemove", (e) => disk && module._mirvo_pointer(disk, ...framepoint(e)));
        canvas.addEventListener("mouseleave", () => disk && module._mirvo_pointerleft(disk));
        canvas.addEventListener("mousedown", (e) => {
            startsound();
            canvas.focus();
            if (disk) module._mirvo_press(disk, buttons[e.button] ?? 0, ...framepoint(e));
            e.preventDefault();
        });
        canvas.addEventListener("mouseup", (e) => disk && module._mirvo_release(disk, buttons[e.button] ?? 0, ...framepoint(e)));
        canvas.addEventListener("contextmenu", (e) => e.preventDefault());
        canvas.addEventListener("wheel", (e) => {
            if (disk) module._mirvo_wheel(disk, e.deltaY > 0 ? 1 : 0);
            e.preventDefault();
        }, { passive: false });
        soundbar.addEventListener("click", startsound);
        window.addEventListener("keydown", (e) => {
            startsound();
            if (!disk) return;
            const shift = (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
            module._mirvo_keydown(disk, e.keyCode, shift);
            if (ownkeys.has(e.keyCode)) e.preventDefault();
        });
        window.addEventListener("keyup", (e) => disk && module._mirvo_keyup(disk, e.keyCode));
        window.addEventListener("blur", () => disk && module._mirvo_focuslost(disk));
        window.addEventListener("pagehide", () => {
            if (!disk) return;
            module._mirvo_savesettings(disk);
            storesettings();
        });
        document.addEventListener("fullscreenchange", resize);
        window.addEventListener("resize", resize);
        messagebox.querySelector("button").addEventListener("click", () => {
            messagebox.hidden = true;
            canvas.focus();
        });
        // The media keys, where the browser hands them to the page.
        if (navigator.mediaSession) {
            const media = { play: 179, pause: 179, stop: 178, nexttrack: 176, previoustrack: 177 };
            for (const [action, key] of Object.entries(media)) {
                try {
                    navigator.mediaSession.setActionHandler(action, () => {
                        if (!disk) return;
                        module._mirvo_keydown(disk, key, 0);
                        module._mirvo_keyup(disk, key);
                    });
                } catch (e) {
                    // An action this browser does not know.
                }
            }
        }
    }

    async function start() {
        module = await Mirvo2({ page });
        module.FS.mkdir("/disk");
        for (const name of ["gfx.dat", "doc.dat", "mus.dat"]) module.FS.writeFile("/disk/" + name, archive(name));
        module.FS.mkdir("/settings");
        let stored = null;
        try {
            stored = localStorage.getItem(settingskey);
        } catch (e) {
            // No storage: the defaults.
        }
        if (stored !== null) module.FS.writeFile(settingsfile, stored);
        area = module._malloc(16);
        disk = module._mirvo_start();
        if (!disk) {
            page.showmessage("The disk could not start: the browser's console says why.");
            return;
        }
        listen();
        resize();
        soundbar.hidden = false;
        draw();
        canvas.focus();
        run();
    }

    start();
})();
