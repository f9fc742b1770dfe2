/*
 * Turns a score text into an XM module, and a sound-effect text into 16-bit samples. buildmodule
 * reads the text line by line into a Score: instruments are synthesised into samples when they are
 * declared, phrases collect Events, and each pattern lays the phrases named for its channels into
 * XM cells. The order list then picks patterns by name. Commands depend on order: bpm must come
 * before instruments, and channels before swing and patterns. buildeffect mixes timed voices into
 * one buffer and scales it to a chosen peak. Every parse error is thrown as a ScoreError tagged
 * with file and line through Where.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace mirvo {

namespace {

// Every sample is rendered at the rate FT2 plays it for its base note with
// this relative note and finetune (about 44.1 kHz), so pitch is exact.
constexpr int rateRelativeNote = 29;
// In 128ths of a semitone, so the rate lies 29 − 27/128 semitones above 8363 Hz.
constexpr int rateFinetune = -27;
// Matches parsenote: "C-4" gives 4 * 12 + 0 = 48.
constexpr int noteC4 = 48;

// 8363 * 2^((29 − 0.2109) / 12) ≈ 8363 * 5.275 ≈ 44,112 samples per second.
double samplerate()
{
    return 8363.0 * std::pow(2.0, (rateRelativeNote + rateFinetune / 128.0) / 12.0);
}

// Note 57 is A-4 (4 * 12 + 9) and gives 440 Hz; C-4 (48) gives 440 * 2^(−9/12) ≈ 261.6 Hz.
double notefrequency(int note) { return 440.0 * std::pow(2.0, (note - 57) / 12.0); }

// Splitting "a,,b" gives "a", "" and "b", but "a," gives only "a" and an empty string gives no
// parts.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// Holds a reference to the filename, so that string must outlive the Where; in both builders it is
// the caller's filename argument.
struct Where {
    const std::string& file;
    int line;
    [[noreturn]] void fail(const std::string& what) const
    {
        throw ScoreError(file + ":" + std::to_string(line) + ": " + what);
    }
};

// stod must consume the whole word: "3x" fails, while "1e3" and "0.5" are accepted; stod's own
// exceptions also end up in the same failure.
double number(const Where& at, const std::string& s)
{
    try {
        size_t used = 0;
        const double v = std::stod(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    at.fail("not a number: \"" + s + "\"");
}

// "3.0" gives 3 and "2.5" fails.
int integer(const Where& at, const std::string& s)
{
    const double v = number(at, s);
    if (v != std::floor(v)) at.fail("not a whole number: \"" + s + "\"");
    return int(v);
}

// setvoiceparameter signals a bad number by throwing and an unknown key by returning false; the
// two become different messages here.
void setvoice(const Where& at, Voice& voice, const std::string& key, const std::string& value)
{
    bool known = false;
    try {
        known = setvoiceparameter(voice, key, value);
    } catch (const std::exception&) {
        at.fail("bad value for \"" + key + "\": \"" + value + "\"");
    }
    if (!known) at.fail("unknown sound setting \"" + key + "\"");
}

// basenote is the note the sample is rendered at; it defaults to C-4.
struct Instrument {
    XmInstrument xm;
    int basenote = noteC4;
};

// One row of a phrase.
struct Event {
    // Values 0 to 95 are notes, and addpattern writes them into cells as note + 1.
    int note = -1; // semitone index, -1 none, -2 key off
    int instrument = -1;
    bool fixedpitch = false; // drum hits ignore transposition
    int volume = -1;
    uint8_t effect = 0, param = 0;
};

struct Drum {
    int instrument;
    int note;
};

// instruments and patterns map names to indices into instrumentlist and module.patterns. The
// position of a name in channelnames is its channel column.
struct Score {
    XmModule module;
    int rows = 64;
    std::vector<std::string> channelnames;
    int swingchannel = -1, swingeven = 0, swingodd = 0;
    std::map<std::string, int> instruments;
    std::vector<Instrument> instrumentlist;
    std::map<std::string, Drum> drums;
    std::map<std::string, std::vector<Event>> phrases;
    std::map<std::string, int> patterns;
};

// Envelope ticks last 2.5 / bpm seconds.
uint16_t ticks(double seconds, int bpm) { return uint16_t(std::max(0L, std::lround(seconds * bpm / 2.5))); }

// words[1] is the name. Keys that are not instrument settings pass to the Voice. module.bpm is
// read below, which is why buildmodule requires bpm before any instrument.
void addinstrument(Score& score, const Where& at, const std::vector<std::string>& words)
{
    if (words.size() < 2) at.fail("instrument needs a name");
    Instrument in;
    in.xm.name = words[1];
    Voice voice;
    double length = 1.0;
    bool loop = false;
    std::vector<double> env;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) at.fail("expected key=value: \"" + words[i] + "\"");
        const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        if (key == "base") {
            in.basenote = parsenote(value);
            if (in.basenote < 0) at.fail("not a note: \"" + value + "\"");
        } else if (key == "length") {
            length = number(at, value);
        } else if (key == "loop") {
            loop = integer(at, value) != 0;
        } else if (key == "volume") {
            // Out-of-range values are clamped, not rejected.
            in.xm.volume = uint8_t(std::clamp(integer(at, value), 0, 64));
        } else if (key == "pan") {
            in.xm.panning = uint8_t(std::clamp(integer(at, value), 0, 255));
        } else if (key == "env") {
            // Attack, decay and release are in seconds and sustain is a level from 0 to 1. A
            // second env= appends to the same vector and so fails the count.
            for (const std::string& p : split(value, ',')) env.push_back(number(at, p));
            if (env.size() != 4) at.fail("env needs attack,decay,sustain,release");
        } else if (key == "autovib") {
            const std::vector<std::string> p = split(value, ',');
            if (p.size() != 3) at.fail("autovib needs depth,rate,sweep");
            in.xm.vibratodepth = uint8_t(integer(at, p[0]));
            in.xm.vibratorate = uint8_t(integer(at, p[1]));
            in.xm.vibratosweep = uint8_t(integer(at, p[2]));
        } else if (key == "fadeout") {
            in.xm.fadeout = uint16_t(integer(at, value));
        } else {
            setvoice(at, voice, key, value);
        }
    }
    // The seed follows definition order, so the first instrument gets 1 and re-running the same
    // score gives the same seeds.
    voice.seed = uint32_t(score.instrumentlist.size() + 1);

    const double rate = samplerate();
    std::vector<float> wave = synthesize(voice, notefrequency(in.basenote), rate, length);
    if (!loop) {
        fadetail(wave);
    } else {
        // Loop about the last two thirds, a whole number of cycles long so the
        // fundamental keeps its phase; the first third feeds the crossfade.
        const double period = rate / notefrequency(in.basenote);
        // For example, C-4 at about 44,112 Hz has a period of about 168.6 samples. A 1 s wave of
        // 44,112 samples gives 29,408 / 168.6 ≈ 174 cycles, a loop of about 29,337 samples, and a
        // loopstart near 14,775.
        const double cycles = std::max(1.0, std::round(double(wave.size()) * 2 / 3 / period));
        // The min keeps loopstart at 1 or more, even when the rounded loop would span the whole
        // wave.
        const size_t loopstart = wave.size() - std::min(wave.size() - 1, size_t(std::lround(cycles * period)));
        crossfadeloop(wave, loopstart, voice.voices > 1 || voice.chord.size() > 1 || voice.wave == "none");
        in.xm.loopstart = uint32_t(loopstart);
        in.xm.looplength = uint32_t(wave.size() - loopstart);
    }
    in.xm.samples.reserve(wave.size());
    // A value of 1.0 maps to 30000, a little under the int16 maximum of 32767.
    for (float s : wave) in.xm.samples.push_back(int16_t(std::lround(s * 30000.0f)));
    // The sample is rendered at base note B, so the relative note is shifted by C-4 minus B.
    // Triggering note B then plays it at the rendering rate. For example, base C-4 gives 29 and
    // base A-4 (57) gives 20.
    in.xm.relativenote = int8_t(rateRelativeNote + noteC4 - in.basenote);
    in.xm.finetune = int8_t(rateFinetune);

    const int bpm = score.module.bpm;
    if (!env.empty()) {
        // attack, decay to the sustain level, hold there until key off, release.
        const uint16_t a = ticks(env[0], bpm), d = uint16_t(a + std::max<uint16_t>(1, ticks(env[1], bpm)));
        const uint16_t sustain = uint16_t(std::lround(std::clamp(env[2], 0.0, 1.0) * 64));
        // With no attack the envelope starts at full volume 64. max(a, 1) keeps the point
        // positions increasing.
        in.xm.envelope = {{0, uint16_t(a == 0 ? 64 : 0)}, {std::max<uint16_t>(a, 1), 64}, {d, sustain},
                          {uint16_t(d + std::max<uint16_t>(1, ticks(env[3], bpm))), 0}};
        // Index 2 is the {d, sustain} point, where the volume holds until key off.
        in.xm.sustainpoint = 2;
    }
    // This check runs only after synthesis, so a duplicate is still rendered before the error.
    if (score.instruments.count(in.xm.name)) at.fail("instrument \"" + in.xm.name + "\" defined twice");
    score.instruments[in.xm.name] = int(score.instrumentlist.size());
    score.instrumentlist.push_back(in);
}

int findinstrument(const Score& score, const Where& at, const std::string& name)
{
    const auto it = score.instruments.find(name);
    if (it == score.instruments.end()) at.fail("unknown instrument \"" + name + "\"");
    return it->second;
}

// A token: a note ("C-4", "F#3", "Bb2"), a drum name, "." (nothing) or "^"
// (key off), then any of ":instrument", "/volume" (0..64), "!Exx" (effect and
// hex parameter), and "*count" to repeat the whole token.
void parsetoken(const Score& score, const Where& at, const std::string& token, int instrument,
                std::vector<Event>& events)
{
    // The head runs up to the first modifier character, or is the whole token if there is none.
    const size_t cut = std::min(token.find_first_of(":/!*"), token.size());
    const std::string head = token.substr(0, cut);
    Event e;
    e.instrument = instrument;
    int repeat = 1;
    // A rest carries no instrument, but modifiers still apply, so ".!F06" is an effect on an empty
    // row.
    if (head == "." || head.empty()) {
        e.instrument = -1;
    } else if (head == "^") {
        e.note = -2;
        e.instrument = -1;
    } else if (const auto drum = score.drums.find(head); drum != score.drums.end()) {
        e.note = drum->second.note;
        e.instrument = drum->second.instrument;
        e.fixedpitch = true;
    } else {
        e.note = parsenote(head);
        if (e.note < 0) at.fail("not a note or drum: \"" + head + "\"");
    }
    size_t i = cut;
    // Modifiers may come in any order; a later one of the same kind overwrites an earlier one.
    while (i < token.size()) {
        const char kind = token[i];
        size_t next = token.find_first_of(":/!*", i + 1);
        if (next == std::string::npos) next = token.size();
        const std::string arg = token.substr(i + 1, next - i - 1);
        if (kind == ':') {
            e.instrument = findinstrument(score, at, arg);
        } else if (kind == '/') {
            e.volume = std::clamp(integer(at, arg), 0, 64);
        } else if (kind == '!') {
            const char c = arg.empty() ? '?' : char(std::toupper(uint8_t(arg[0])));
            if (arg.size() != 3 || !std::isalnum(uint8_t(c)) || c > 'Z' || !std::isxdigit(uint8_t(arg[1])) ||
                !std::isxdigit(uint8_t(arg[2])))
                at.fail("effect needs a command and two hex digits: \"" + token + "\"");
            // Digits map to 0 to 9 and letters to 10 to 35, so "!F06" gives effect 15 with param
            // 6.
            e.effect = uint8_t(c >= 'A' ? c - 'A' + 10 : c - '0');
            e.param = uint8_t(std::stoi(arg.substr(1), nullptr, 16));
        } else {
            // "C-4:lead*4" adds four identical events.
            repeat = integer(at, arg);
            if (repeat < 1) at.fail("repeat count below 1");
        }
        i = next;
    }
    // This check comes after the modifiers so that ":name" can supply the instrument.
    if (e.note >= 0 && e.instrument < 0) at.fail("note \"" + head + "\" in a phrase without an instrument");
    for (int r = 0; r < repeat; ++r) events.push_back(e);
}

// A channel's part of a pattern: phrases joined by commas, each optionally
// transposed ("+5", "-12"), delayed by rows ("@3", an echo) and played on
// another instrument (":name").
std::vector<Event> sequence(const Score& score, const Where& at, const std::string& spec)
{
    std::vector<Event> out;
    // Items are concatenated in the order listed, each a full copy of its phrase.
    for (const std::string& item : split(spec, ',')) {
        const size_t cut = std::min(item.find_first_of("+-@:"), item.size());
        const auto phrase = score.phrases.find(item.substr(0, cut));
        if (phrase == score.phrases.end()) at.fail("unknown phrase \"" + item.substr(0, cut) + "\"");
        int transpose = 0, delay = 0, instrument = -1;
        size_t i = cut;
        while (i < item.size()) {
            const char kind = item[i];
            size_t next = item.find_first_of("+-@:", i + 1);
            if (next == std::string::npos) next = item.size();
            const std::string arg = item.substr(i + 1, next - i - 1);
            if (kind == '+') transpose = integer(at, arg);
            else if (kind == '-') transpose = -integer(at, arg);
            else if (kind == '@') delay = integer(at, arg);
            else instrument = findinstrument(score, at, arg);
            i = next;
        }
        std::vector<Event> events = phrase->second;
        for (Event& e : events) {
            // Drums, rests and key-offs keep both their pitch and their instrument. Only the upper
            // note limit is checked later, in addpattern.
            if (e.note >= 0 && !e.fixedpitch) {
                e.note += transpose;
                if (e.note < 0) at.fail("note out of range in \"" + item + "\"");
                if (instrument >= 0) e.instrument = instrument;
            }
        }
        // The delay must be shorter than the phrase.
        if (delay < 0 || delay >= int(events.size())) at.fail("delay outside the phrase in \"" + item + "\"");
        if (delay > 0) {
            // For example, an 8-row phrase with @3 gets three empty rows in front and loses its
            // last three, so it stays 8 rows long.
            events.insert(events.begin(), size_t(delay), Event{});
            events.resize(events.size() - size_t(delay));
        }
        out.insert(out.end(), events.begin(), events.end());
    }
    return out;
}

void addpattern(Score& score, const Where& at, const std::vector<std::string>& words)
{
    if (words.size() < 2) at.fail("pattern needs a name");
    if (score.patterns.count(words[1])) at.fail("pattern \"" + words[1] + "\" defined twice");
    XmPattern p;
    p.rows = score.rows;
    const int channels = score.module.channels;
    std::vector<std::pair<int, std::string>> parts;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) at.fail("expected channel=phrase: \"" + words[i] + "\"");
        const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        if (key == "rows") {
            p.rows = integer(at, value);
            continue;
        }
        // Only names from the channels command or "#swing" from swing are found.
        const auto ch = std::find(score.channelnames.begin(), score.channelnames.end(), key);
        if (ch == score.channelnames.end()) at.fail("unknown channel \"" + key + "\"");
        parts.push_back({int(ch - score.channelnames.begin()), value});
    }
    if (p.rows < 1 || p.rows > 256) at.fail("rows must be 1 to 256");
    // Cells are row-major: row * channels + channel.
    p.cells.assign(size_t(p.rows * channels), XmCell{});
    for (const auto& [channel, spec] : parts) {
        const std::vector<Event> events = sequence(score, at, spec);
        if (events.empty() || int(events.size()) > p.rows)
            at.fail("\"" + spec + "\" has " + std::to_string(events.size()) + " rows, the pattern " +
                    std::to_string(p.rows));
        // A short phrase repeats to fill the pattern.
        for (int row = 0; row < p.rows; ++row) {
            // A 16-row sequence fills 64 rows four times. A 24-row sequence plays twice and then
            // its first 16 rows again.
            const Event& e = events[size_t(row) % events.size()];
            XmCell& c = p.cells[size_t(row * channels + channel)];
            if (e.note == -2) {
                c.note = xmkeyoff;
            } else if (e.note >= 0) {
                if (e.note > 95) at.fail("note out of range in \"" + spec + "\"");
                // XM cell notes and instruments count from 1, because 0 means empty, so note 0
                // becomes 1 and note 95 becomes 96.
                c.note = uint8_t(e.note + 1);
                c.instrument = uint8_t(e.instrument + 1);
            }
            // In XM's volume column, 0x10 to 0x50 set volume 0 to 64.
            if (e.volume >= 0) c.volume = uint8_t(0x10 + e.volume);
            // Effect and param are always written, so a phrase's empty rows clear these columns.
            c.effect = e.effect;
            c.param = e.param;
        }
    }
    if (score.swingchannel >= 0) {
        // Alternating long and short rows give the shuffle.
        for (int row = 0; row < p.rows; ++row) {
            XmCell& c = p.cells[size_t(row * channels + score.swingchannel)];
            // Effect F with a parameter below 0x20 sets the speed in ticks per row, so "swing 7 5"
            // alternates 7 and 5 ticks.
            c.effect = 0xF;
            c.param = uint8_t(row % 2 == 0 ? score.swingeven : score.swingodd);
        }
    }
    // The index is taken before push_back, so it is the new pattern's position.
    score.patterns[words[1]] = int(score.module.patterns.size());
    score.module.patterns.push_back(std::move(p));
}

// A word beginning with '#' ends the line, so comments can follow commands; "C#4" is untouched.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

} // namespace

// Exactly three characters: a letter, then '#', 'b' or '-', then an octave digit from 0 to 7.
// "F#3" gives 36 + 5 + 1 = 42, while "Cb0" (−1) and "B#7" (96) fall outside 0 to 95 and return −1.
// Only the note letter is case-insensitive.
int parsenote(const std::string& name)
{
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() != 3) return -1;
    const char letter = char(std::toupper(name[0]));
    if (letter < 'A' || letter > 'G') return -1;
    int semis = letters[letter - 'A'];
    if (name[1] == '#') ++semis;
    else if (name[1] == 'b') --semis;
    else if (name[1] != '-') return -1;
    if (name[2] < '0' || name[2] > '7') return -1;
    const int note = (name[2] - '0') * 12 + semis;
    return note >= 0 && note < 96 ? note : -1;
}

// stod throws on bad numbers and the exception reaches the caller. voices truncates and is at
// least 1. chord replaces any earlier chord.
bool setvoiceparameter(Voice& v, const std::string& key, const std::string& value)
{
    auto num = [&value] { return std::stod(value); };
    if (key == "wave") v.wave = value;
    else if (key == "duty") v.duty = num();
    else if (key == "voices") v.voices = std::max(1, int(num()));
    else if (key == "detune") v.detune = num();
    else if (key == "chord") {
        v.chord.clear();
        for (const std::string& p : split(value, ',')) v.chord.push_back(std::stod(p));
    } else if (key == "fmratio") v.fmratio = num();
    else if (key == "fmindex") v.fmindex = num();
    else if (key == "fmdecay") v.fmdecay = num();
    else if (key == "glide") v.glide = num();
    else if (key == "glidetime") v.glidetime = num();
    else if (key == "vibdepth") v.vibdepth = num();
    else if (key == "vibrate") v.vibrate = num();
    else if (key == "noise") v.noise = num();
    else if (key == "noisetau") v.noisetau = num();
    else if (key == "tau") v.tau = num();
    else if (key == "attack") v.attack = num();
    else if (key == "lowpass") v.lowpass = num();
    else if (key == "highpass") v.highpass = num();
    else if (key == "drive") v.drive = num();
    else return false;
    return true;
}

XmModule buildmodule(const std::string& text, const std::string& filename)
{
    Score score;
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    // openphrase and openinstrument carry a phrase across lines until a line starts at column 0.
    std::string openphrase; // a phrase continues on indented lines
    int openinstrument = -1;
    std::vector<std::string> order;
    int restart = 0;
    while (std::getline(in, line)) {
        ++lineno;
        const Where at{filename, lineno};
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // Only lines indented with a space or tab continue the phrase; "|" words are bar marks and
        // are skipped.
        if (!openphrase.empty() && (line[0] == ' ' || line[0] == '\t')) {
            for (const std::string& token : w)
                if (token != "|") parsetoken(score, at, token, openinstrument, score.phrases[openphrase]);
            continue;
        }
        openphrase.clear();
        const std::string& cmd = w[0];
        // Checks the index and fails, so a missing argument cannot index past the words.
        auto arg = [&](size_t i) -> const std::string& {
            if (i >= w.size()) at.fail("\"" + cmd + "\" needs more arguments");
            return w[i];
        };
        if (cmd == "title") {
            // Keeps the raw rest of the line after "title" and one more character, so inner spaces
            // are kept.
            score.module.name = line.substr(line.find("title") + 6);
        } else if (cmd == "bpm") {
            // Envelopes are timed in ticks, so instruments need the tempo first.
            if (!score.instrumentlist.empty()) at.fail("bpm must come before the instruments");
            score.module.bpm = integer(at, arg(1));
            if (score.module.bpm < 32 || score.module.bpm > 255) at.fail("bpm must be 32 to 255");
        } else if (cmd == "speed") {
            score.module.speed = integer(at, arg(1));
            if (score.module.speed < 1 || score.module.speed > 31) at.fail("speed must be 1 to 31");
        } else if (cmd == "rows") {
            // Affects only patterns defined after this line.
            score.rows = integer(at, arg(1));
        } else if (cmd == "channels") {
            if (!score.channelnames.empty()) at.fail("channels given twice");
            score.channelnames.assign(w.begin() + 1, w.end());
            score.module.channels = int(score.channelnames.size());
            if (score.module.channels < 1 || score.module.channels > 31) at.fail("1 to 31 channels");
        } else if (cmd == "swing") {
            // Takes a channel of its own for the speed changes.
            if (score.channelnames.empty() || !score.patterns.empty() || score.swingchannel >= 0)
                at.fail("swing goes once, after channels and before the patterns");
            score.swingeven = integer(at, arg(1));
            score.swingodd = integer(at, arg(2));
            // The swing column goes after the named channels, at the old channel count.
            score.swingchannel = score.module.channels++;
            score.channelnames.push_back("#swing");
        } else if (cmd == "instrument") {
            addinstrument(score, at, w);
        } else if (cmd == "drum") {
            // The note defaults to the instrument's base note, which plays the sample at its
            // rendered pitch. A drum defined twice silently takes the later definition.
            const int instrument = findinstrument(score, at, arg(2));
            int note = score.instrumentlist[size_t(instrument)].basenote;
            if (w.size() > 3 && (note = parsenote(w[3])) < 0) at.fail("not a note: \"" + w[3] + "\"");
            score.drums[arg(1)] = Drum{instrument, note};
        } else if (cmd == "phrase") {
            openphrase = arg(1);
            if (score.phrases.count(openphrase)) at.fail("phrase \"" + openphrase + "\" defined twice");
            // If the third word is not a known instrument it is read as the first token. For
            // example, "phrase bass lead C-4" with lead defined uses lead and starts at C-4.
            openinstrument = w.size() > 2 && score.instruments.count(w[2]) ? score.instruments[w[2]] : -1;
            std::vector<Event>& events = score.phrases[openphrase];
            for (size_t i = openinstrument >= 0 ? 3 : 2; i < w.size(); ++i)
                if (w[i] != "|") parsetoken(score, at, w[i], openinstrument, events);
        } else if (cmd == "pattern") {
            if (score.channelnames.empty()) at.fail("channels must come before patterns");
            addpattern(score, at, w);
        } else if (cmd == "order") {
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i] == ">") { // the song loops back here
                    // The restart is the count of entries before ">": "order intro > a b" restarts
                    // at 1.
                    restart = int(order.size());
                    continue;
                }
                if (!score.patterns.count(w[i])) at.fail("unknown pattern \"" + w[i] + "\"");
                order.push_back(w[i]);
            }
        } else {
            at.fail("unknown command \"" + cmd + "\"");
        }
    }
    const Where end{filename, lineno};
    if (order.empty()) end.fail("no order list");
    if (order.size() > 256) end.fail("order list longer than 256");
    for (const std::string& name : order) score.module.orders.push_back(uint8_t(score.patterns[name]));
    score.module.restart = restart;
    // FT2 expects an even channel count; a spare silent channel costs nothing.
    if (score.module.channels % 2) {
        const int old = score.module.channels, now = old + 1;
        for (XmPattern& p : score.module.patterns) {
            std::vector<XmCell> cells(size_t(p.rows * now));
            for (int r = 0; r < p.rows; ++r)
                std::copy_n(p.cells.begin() + r * old, old, cells.begin() + r * now);
            p.cells = std::move(cells);
        }
        score.module.channels = now;
    }
    // Instruments keep their definition order, so index + 1 matches the instrument numbers written
    // into the cells.
    for (const Instrument& i : score.instrumentlist) score.module.instruments.push_back(i.xm);
    return score.module;
}

Effect buildeffect(const std::string& text, const std::string& filename)
{
    Effect effect;
    // peak is the fraction of int16 full scale that the loudest sample reaches.
    double length = 1.0, peak = 0.7;
    struct Timed {
        Voice voice;
        double at = 0, seconds = 1, gain = 1;
        int note = noteC4;
    };
    std::vector<Timed> voices;
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        const Where at{filename, lineno};
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0] == "rate" && w.size() == 2) effect.rate = integer(at, w[1]);
        else if (w[0] == "length" && w.size() == 2) length = number(at, w[1]);
        else if (w[0] == "peak" && w.size() == 2) peak = number(at, w[1]);
        else if (w[0] == "voice") {
            Timed t;
            t.voice.seed = uint32_t(voices.size() + 1);
            for (size_t i = 1; i < w.size(); ++i) {
                const size_t eq = w[i].find('=');
                if (eq == std::string::npos) at.fail("expected key=value: \"" + w[i] + "\"");
                const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
                if (key == "at") t.at = number(at, value);
                else if (key == "length") t.seconds = number(at, value);
                else if (key == "gain") t.gain = number(at, value);
                else if (key == "note") {
                    if ((t.note = parsenote(value)) < 0) at.fail("not a note: \"" + value + "\"");
                } else setvoice(at, t.voice, key, value);
            }
            voices.push_back(t);
        } else {
            at.fail("unknown command \"" + w[0] + "\"");
        }
    }
    // For example, length 0.5 at 44,100 Hz gives 22,050 samples. A voice running past the end is
    // cut off.
    std::vector<double> mix(size_t(std::llround(length * effect.rate)), 0.0);
    for (const Timed& t : voices) {
        std::vector<float> wave = synthesize(t.voice, notefrequency(t.note), effect.rate, t.seconds);
        fadetail(wave);
        const size_t start = size_t(std::llround(t.at * effect.rate));
        for (size_t i = 0; i < wave.size() && start + i < mix.size(); ++i) mix[start + i] += t.gain * wave[i];
    }
    double top = 0;
    // The peak is found before the end fade, so the fade never raises the scale.
    for (double s : mix) top = std::max(top, std::fabs(s));
    // A short fade at the end so the effect never stops on a click.
    const size_t fade = std::min(mix.size(), size_t(effect.rate / 100));
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= double(i) / double(fade);
    for (double s : mix)
        effect.samples.push_back(int16_t(std::lround(top > 0 ? s / top * peak * 32767.0 : 0.0)));
    return effect;
}

} // namespace mirvo
