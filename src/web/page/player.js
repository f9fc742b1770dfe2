// The page's side of the disk: the module's canvas, timer, input, settings,
// setup form, message boxes and sound. Runs from file:// as from any static
// host; it fetches nothing.
"use strict";
(function () {
    const framewidth = 640, frameheight = 480;
    const settingskey = "SOFTWARE\\VKT\\Mirvo2";
    const settingsfile = "/settings/Mirvo2.conf";
    const tickinterval = 20;
    // Opened as PAGE#virtualclock (as the tests open it), the page's clock
    // stands still but for mirvo2.advance(ms), which runs every tick that
    // falls due, each at its due time, as the scenario runner does; input
    // still comes from the browser.
    const virtualclock = location.hash === "#virtualclock";
    const virtualstart = 100000; // where the scenario runner's clock starts
    const keptticks = 6000; // tick times kept for a look from outside, the latest
    // Frames the ScriptProcessor asks for at a time; the worklet is sent
    // chunks of workletchunk frames and kept workletahead chunks ahead (93 ms).
    const processorchunk = 2048;
    const workletchunk = 1024, workletahead = 4;
    // DOM mouse buttons to the program's: left, middle, right.
    const buttons = [0, 2, 1];
    // Keys the program takes whose default the page must not run (scrolling).
    const ownkeys = new Set([13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40]);
    // The setup form's controls in the order the module hands them over.
    const setupcontrols = ["volumebar", "fullscreenbox", "alwaysontopbox", "fadebox", "magnifierbox", "rotorzoombox",
        "nosoundbox", "rate44100", "rate22050", "rate11025", "stereobox", "sixteenbitsbox", "runsetupbox"];

    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d");
    const messagebox = document.getElementById("message");
    const soundbar = document.getElementById("sound");
    const setup = document.getElementById("setup");
    // What a look from outside (the tests, a measuring script) reads: the
    // time each tick took (ms), the sound's path, the frames it played and
    // the times it ran dry, and when the first frame was drawn (ms after the
    // page started loading).
    const stats = { ticks: [], soundpath: "", soundframes: 0, underruns: 0, firstframe: 0, setupshown: false };

    let module = null;
    let disk = 0;
    let area = 0;
    let image = null;
    let scale = 1;
    let redrawall = true;
    let running = false; // the disk started and has not ended
    let clock = virtualstart, lasttick = virtualstart;

    function archive(name) {
        const text = document.getElementById("mirvo2-" + name).textContent.replace(/\s+/g, "");
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    // A string in the module's memory, zero-ended; the caller frees it.
    function modulestring(text) {
        const bytes = new TextEncoder().encode(text);
        const at = module._malloc(bytes.length + 1);
        module.HEAPU8.set(bytes, at);
        module.HEAPU8[at + bytes.length] = 0;
        return at;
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
        now: () => (virtualclock ? clock : Math.floor(performance.now())),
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

    function end() {
        storesettings();
        module._mirvo_end(disk);
        disk = 0;
        running = false;
        soundbar.hidden = true;
        document.title += " (ended)";
    }

    // One turn of the loop and the canvas brought up to date: how long until
    // the next is due, or -1 once the disk has ended.
    function step() {
        const before = performance.now();
        const wait = module._mirvo_step(disk);
        draw();
        if (wait === 0) {
            if (stats.ticks.length >= keptticks) stats.ticks.splice(0, keptticks / 2);
            stats.ticks.push(performance.now() - before);
        }
        if (wait < 0) end();
        return wait;
    }

    // The timer: each step says when the next is due, on the 20 ms beat.
    function run() {
        const wait = step();
        if (wait >= 0) setTimeout(run, wait);
    }

    function advance(ms) {
        for (;;) {
            const untiltick = lasttick + tickinterval - clock;
            if (!disk || ms < untiltick) break;
            ms -= untiltick;
            lasttick += tickinterval;
            clock = lasttick;
            step();
        }
        clock += ms;
    }

    // The next frames of the mixer into two channels of samples -1..1.
    let mixbuffer = 0;
    function render(left, right) {
        const frames = left.length;
        const channels = module._mirvo_soundchannels(disk), bytes = module._mirvo_soundbytes(disk);
        if (!mixbuffer) mixbuffer = module._malloc(processorchunk * channels * bytes);
        module._mirvo_sound(disk, mixbuffer, frames);
        if (bytes === 2) {
            const samples = module.HEAP16.subarray(mixbuffer >> 1, (mixbuffer >> 1) + frames * channels);
            for (let i = 0; i < frames; ++i) {
                left[i] = samples[i * channels] / 32768;
                right[i] = samples[i * channels + channels - 1] / 32768;
            }
        } else {
            const samples = module.HEAPU8.subarray(mixbuffer, mixbuffer + frames * channels);
            for (let i = 0; i < frames; ++i) {
                left[i] = (samples[i * channels] - 128) / 128;
                right[i] = (samples[i * channels + channels - 1] - 128) / 128;
            }
        }
    }

    // The worklet's own code (run in the audio thread, not here): it plays
    // the chunks the page sends in turn and tells the page each time it has
    // used one up, so that the page sends the next. Running dry plays silence
    // and counts one underrun a dry stretch.
    function soundworklet() {
        class ChunkPlayer extends AudioWorkletProcessor {
            constructor() {
                super();
                this.chunks = [];
                this.at = 0; // frames of the first chunk played
                this.started = false;
                this.dry = false;
                this.underruns = 0;
                this.port.onmessage = (e) => {
                    this.chunks.push(e.data);
                    this.started = true;
                };
            }

            process(inputs, outputs) {
                const [left, right] = outputs[0];
                let done = 0;
                while (done < left.length && this.chunks.length) {
                    const chunk = this.chunks[0];
                    const n = Math.min(left.length - done, chunk.left.length - this.at);
                    left.set(chunk.left.subarray(this.at, this.at + n), done);
                    right.set(chunk.right.subarray(this.at, this.at + n), done);
                    done += n;
                    this.at += n;
                    if (this.at === chunk.left.length) {
                        this.chunks.shift();
                        this.at = 0;
                        this.port.postMessage({ played: chunk.left.length, underruns: this.underruns });
                    }
                }
                if (done < left.length) {
                    left.fill(0, done);
                    right.fill(0, done);
                    if (this.started && !this.dry) ++this.underruns;
                    this.dry = true;
                } else {
                    this.dry = false;
                }
                return true;
            }
        }
        registerProcessor("mirvo2-sound", ChunkPlayer);
    }

    // The worklet runs where the page is a secure context (https, localhost
    // and file://), its code from a data: address: from file:// a worklet
    // cannot load a blob: one. The chunks are made on the page's thread, by
    // the same mixer, and sent over.
    async function startworklet(audio) {
        const code = "(" + soundworklet.toString() + ")();";
        await audio.audioWorklet.addModule("data:text/javascript," + encodeURIComponent(code));
        const node = new AudioWorkletNode(audio, "mirvo2-sound", { numberOfInputs: 0, outputChannelCount: [2] });
        const send = () => {
            const left = new Float32Array(workletchunk), right = new Float32Array(workletchunk);
            render(left, right);
            node.port.postMessage({ left, right }, [left.buffer, right.buffer]);
        };
        node.port.onmessage = (e) => {
            stats.soundframes += e.data.played;
            stats.underruns = e.data.underruns;
            if (disk) send();
        };
        for (let i = 0; i < workletahead; ++i) send();
        node.connect(audio.destination);
        stats.soundpath = "worklet";
    }

    // Elsewhere (a page over plain http) a ScriptProcessor, on the page's own
    // thread. It cannot see the output run dry: a callback that comes more
    // than half a buffer late counts as an underrun.
    function startprocessor(audio) {
        const node = audio.createScriptProcessor(processorchunk, 0, 2);
        let last = 0;
        node.onaudioprocess = (e) => {
            const frames = e.outputBuffer.length;
            const now = performance.now();
            if (last && now - last > (1500 * frames) / audio.sampleRate) ++stats.underruns;
            last = now;
            if (!disk) return;
            render(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
            stats.soundframes += frames;
        };
        node.connect(audio.destination);
        stats.soundpath = "scriptprocessor";
    }

    // Sound starts at the first gesture: browsers refuse it before one.
    let audio = null;
    function startsound() {
        soundbar.hidden = true;
        if (audio || !disk || module._mirvo_soundrate(disk) <= 0) return;
        audio = new AudioContext({ sampleRate: module._mirvo_soundrate(disk) });
        if (audio.audioWorklet) startworklet(audio).catch(() => startprocessor(audio));
        else startprocessor(audio);
    }

    // The setup form over the stored settings; resolves to its controls when
    // OK closes it, to null when it is closed without OK (its close box,
    // Escape).
    function asksetup(controls) {
        for (const [i, name] of setupcontrols.entries()) {
            const control = document.getElementById(name);
            if (control.type === "range") control.value = controls[i];
            else control.checked = controls[i] !== 0;
        }
        setup.hidden = false;
        stats.setupshown = true;
        document.getElementById("fullscreenbox").focus();
        return new Promise((resolve) => {
            const close = (answer) => {
                setup.hidden = true;
                resolve(answer);
            };
            setup.addEventListener("submit", (e) => {
                e.preventDefault();
                close(setupcontrols.map((name) => {
                    const control = document.getElementById(name);
                    return control.type === "range" ? Number(control.value) : control.checked ? 1 : 0;
                }));
            });
            setup.addEventListener("keydown", (e) => {
                if (e.key === "Escape") close(null);
                else if (e.key === "Enter") setup.requestSubmit();
                else return;
                e.preventDefault();
            });
            document.getElementById("setupclose").addEventListener("click", () => close(null));
        });
    }

    // The page's words for the command line's: those of its query
    // (PAGE?-s runs the setup form).
    function switches() {
        return location.search.slice(1).split(/[&+]/).map(decodeURIComponent).filter((w) => w).join("\n");
    }

    // The setup form before the disk starts, when the settings or the address
    // ask for it; true when the disk started.
    async function startdisk() {
        const words = modulestring(switches());
        disk = module._mirvo_create(words);
        module._free(words);
        const count = setupcontrols.length;
        const controls = module._malloc(count * 4);
        let answered = false;
        if (module._mirvo_setupform(disk, controls)) {
            const answer = await asksetup(Array.from(module.HEAP32.subarray(controls >> 2, (controls >> 2) + count)));
            if (answer) module.HEAP32.set(answer, controls >> 2);
            answered = answer !== null;
        }
        const started = module._mirvo_start(disk, answered ? controls : 0);
        module._free(controls);
        if (!started) {
            module._mirvo_end(disk);
            disk = 0;
        }
        return started;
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
        if (!(await startdisk())) {
            page.showmessage("The disk could not start: the browser's console says why.");
            return;
        }
        running = true;
        // OK in the setup form stored its choices, as the desktop's does.
        storesettings();
        listen();
        resize();
        soundbar.hidden = false;
        // Closing the setup form was a gesture: the sound may start with it.
        if (stats.setupshown) startsound();
        draw();
        canvas.focus();
        if (!virtualclock) run();
    }

    // For the tests and measuring scripts: the figures, the virtual clock,
    // whether the disk runs, and the bytes of the module's memory.
    window.mirvo2 = { stats, advance, started: () => running, heapbytes: () => (module ? module.HEAPU8.length : 0) };
    start();
})();
