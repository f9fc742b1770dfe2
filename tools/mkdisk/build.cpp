#include "build.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <unistd.h>

#include "archives/diskstamp.h"
#include "controls/textview.h"
#include "description.h"
#include "music/musicplayer.h"
#include "music/wave.h"
#include "frames/picture.h"
#include "pictures.h"
#include "portable/moduleprobe.h"
#include "storednames.h"
#include "texts.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

// Entry names the program asks for.
constexpr const char* contentsname = "lista2.txt";
constexpr const char* musiclistname = "music.txt";
constexpr const char* helpname = "help.txt";
constexpr const char* setupname = "setup.txt";
constexpr const char* greetingsname = "greets.txt";
constexpr const char* creditsname = "credits.txt";
constexpr const char* covername = "frontcover.jpg";
constexpr const char* samplename = "m2g.xwav";
constexpr const char* startmodulename = "e.xm";
constexpr const char* closingmodulename = "dupa2.xm";
constexpr const char* stopname = "@stop";
constexpr const char* moduleicon = "Music";
constexpr const char* defaultmusicheading = "Modules";
// What the stock disk lends from its doc.dat and mus.dat; all of gfx.dat.
const std::vector<std::string> stockdocuments = {helpname, setupname};
const std::vector<std::string> stocksounds = {samplename};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    return s;
}

SharedBytes share(std::vector<uint8_t> bytes) { return std::make_shared<const FileBytes>(std::move(bytes)); }
SharedBytes tobytes(const std::string& s) { return share({s.begin(), s.end()}); }

// An archive being filled: one entry a name, and where each name came from,
// so that a clash names both lines.
class ArchiveBuilder {
public:
    explicit ArchiveBuilder(std::string name) : archive(std::move(name)) {}

    // An entry from the stock disk: whatever the description gives replaces it.
    void lend(const std::string& name, std::vector<uint8_t> bytes) { entries[name] = {share(std::move(bytes)), {}, true}; }

    void add(const std::string& name, SharedBytes bytes, const std::string& file, const SourceFile& from,
             std::vector<DiskProblem>& problems)
    {
        auto it = entries.find(name);
        if (it != entries.end() && !it->second.lent) {
            if (it->second.from.path == from.path) return; // the same file named twice
            problems.push_back({file, from.line, 0,
                                "\"" + from.path + "\" would be stored in " + archive + " as \"" + name +
                                    "\", like \"" + it->second.from.path + "\" (line " +
                                    std::to_string(it->second.from.line) + ")",
                                "rename one of the two files"});
            return;
        }
        entries[name] = {std::move(bytes), from, false};
    }

    // In name order: the same folder gives the same archive on every run.
    std::vector<StoredEntry> sorted(const std::string& file, std::vector<DiskProblem>& problems,
                                    const std::string& fix = "leave out some of the largest files") const
    {
        std::vector<StoredEntry> out;
        int64_t total = 0;
        for (const auto& [name, e] : entries) {
            out.push_back({name, e.bytes});
            total += int64_t(e.bytes->size());
        }
        if (total > INT32_MAX)
            problems.push_back({file, 0, 0,
                                archive + " would hold " + std::to_string(total) + " bytes, more than the " +
                                    std::to_string(INT32_MAX) + " the archive format can address",
                                fix});
        return out;
    }

private:
    struct Entry {
        SharedBytes bytes;
        SourceFile from;
        bool lent = false;
    };
    std::string archive;
    std::map<std::string, Entry> entries;
};

std::string_view asview(std::span<const uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

class DiskMaker {
public:
    DiskMaker(const DiskOptions& options, DiskReport& report) : options(options), report(report)
    {
        packing.transliterate = options.transliterate;
        packing.problems = &report.problems;
        packing.changes = &report.changes;
    }

    std::optional<DiskArchives> make()
    {
        const fs::path source = options.source;
        std::error_code error;
        descfile = (fs::is_directory(source, error) ? source / descriptionname : source).lexically_normal();
        folder = descfile.parent_path();
        descname = descfile.string();
        const SharedBytes text = readfile(descfile);
        if (!text) {
            report.problems.push_back({descname, 0, 0, "there is no description file here, or it cannot be read",
                                       "write a " + std::string(descriptionname) +
                                           " in the folder (see \"Make your own disk\" in the README)"});
            return std::nullopt;
        }
        d = readdescription(asview(*text), descname, report.problems, options.transliterate, &report.changes);
        if (d.stock) lendstock();
        documents();
        startline();
        unusedicons();
        music();
        pictures();
        DiskArchives out{gfx.sorted(descname, report.problems), doc.sorted(descname, report.problems),
                         mus.sorted(descname, report.problems, musicfix())};
        // The description's problems first, then each file's, top to bottom.
        std::stable_sort(report.problems.begin(), report.problems.end(), [&](const DiskProblem& a, const DiskProblem& b) {
            return std::tuple(a.file != descname, a.file, a.line) < std::tuple(b.file != descname, b.file, b.line);
        });
        if (!report.problems.empty()) return std::nullopt;
        stamp(out);
        return out;
    }

private:
    // What makes mus.dat smaller. The module that starts the disk is also
    // its closing one unless another is named, and then it is stored twice.
    std::string musicfix() const
    {
        if (!startisclosing) return "leave out some of the largest modules";
        return "the module that starts the disk is stored twice, being also its closing module: name a smaller "
               "closing module with \"closing: FILE\", or make the module smaller";
    }

    // One stamp in all three archives, so the program can tell them from
    // archives of another disk.
    static void stamp(DiskArchives& archives)
    {
        const std::string name = diskstampname({views(archives.gfx), views(archives.doc), views(archives.mus)});
        for (std::vector<StoredEntry>* entries : {&archives.gfx, &archives.doc, &archives.mus}) {
            const auto at = std::lower_bound(entries->begin(), entries->end(), name,
                                             [](const StoredEntry& e, const std::string& n) { return e.name < n; });
            entries->insert(at, StoredEntry{name, share({})});
        }
    }

    // The whole file, mapped. Nothing when it cannot be read or is larger
    // than `limit`, which is said (`why` tells what the limit is) before
    // anything of it is read.
    SharedBytes readfile(const fs::path& p, const SourceFile* named = nullptr, uintmax_t limit = INT32_MAX,
                         const std::string& why = "an archive can hold")
    {
        std::error_code error;
        if (!fs::is_regular_file(p, error)) return nullptr;
        const uintmax_t size = fs::file_size(p, error);
        if (error) return nullptr;
        if (size > limit) {
            if (named)
                report.problems.push_back({descname, named->line, 0,
                                           "\"" + printablename(named->path) + "\" is " + std::to_string(size) +
                                               " bytes, more than the " + std::to_string(limit) + " " + why,
                                           "leave the file out, or make it smaller"});
            return nullptr;
        }
        return FileBytes::map(p, size_t(size));
    }

    // A file the description names, looked for beside the description, then
    // in the search folders. Read once however often it is named.
    SharedBytes load(const SourceFile& f, uintmax_t limit = INT32_MAX, const std::string& why = "an archive can hold")
    {
        if (auto it = cache.find(f.path); it != cache.end()) return it->second;
        SharedBytes& slot = cache[f.path];
        if (!ownname(f)) return nullptr;
        const fs::path relative = fs::path(f.path);
        std::vector<fs::path> bases{folder};
        bases.insert(bases.end(), options.searchfolders.begin(), options.searchfolders.end());
        std::error_code error;
        for (const fs::path& base : bases) {
            const fs::path p = base / relative;
            if (!fs::exists(p, error)) continue;
            if (!insidefolder(f, p, base)) return nullptr;
            const size_t known = report.problems.size();
            slot = readfile(p, &f, limit, why);
            if (!slot && report.problems.size() == known)
                report.problems.push_back({descname, f.line, 0, "\"" + printablename(f.path) + "\" is not a file that can be read",
                                           "name a regular file that you may read"});
            return slot;
        }
        report.problems.push_back({descname, f.line, 0, "the file \"" + printablename(f.path) + "\" does not exist",
                                   "check the name and its letter case; names are relative to the folder of " +
                                       std::string(descriptionname)});
        return nullptr;
    }

    // A disk takes only files of its own folders: a name is relative and
    // never climbs out of the folder, so that building a folder someone else
    // wrote cannot pack the builder's own files into a disk that is shared.
    bool ownname(const SourceFile& f)
    {
        const fs::path name(f.path);
        const char* fault = name.is_absolute()                           ? "is an absolute name"
                            : *name.lexically_normal().begin() == ".." ? "climbs out of the folder"
                                                                       : nullptr;
        if (!fault) return true;
        report.problems.push_back({descname, f.line, 0,
                                   "\"" + printablename(f.path) + "\" " + fault + ": a disk takes only the files of its folder",
                                   "copy the file into the folder of " + std::string(descriptionname) +
                                       " and name it from there"});
        return false;
    }

    // A link (or a folder on the way that is one) may point out of the folder
    // only when the maker allowed it.
    bool insidefolder(const SourceFile& f, const fs::path& p, const fs::path& base)
    {
        if (options.linksout) return true;
        std::error_code error;
        const fs::path target = fs::canonical(p, error);
        const fs::path root = fs::canonical(base.empty() ? fs::path(".") : base, error);
        const fs::path within = target.lexically_relative(root);
        if (!error && !within.empty() && *within.begin() != "..") return true;
        report.problems.push_back({descname, f.line, 0,
                                   "\"" + printablename(f.path) + "\" is a link to \"" + printablename(target.string()) +
                                       "\", out of the folder",
                                   "copy the file into the folder, or allow links out of it with --links-out"});
        return false;
    }

    // Where a named file is shown in messages about its content.
    std::string shown(const SourceFile& f) const { return (folder / f.path).lexically_normal().string(); }

    // The name a `text:` or `picture:` file is stored under: its own file
    // name, which the maker gave it so that the program finds it by that name.
    std::optional<std::string> entryname(const SourceFile& f)
    {
        const std::string name = fs::path(f.path).filename().string();
        if (name == contentsname || name == musiclistname || name == greetingsname || name == creditsname) {
            report.problems.push_back({descname, f.line, 0, "the file name \"" + name + "\" is taken by a list the disk makes itself",
                                       "rename the file"});
            return std::nullopt;
        }
        if (plainentryname(name)) return name;
        report.problems.push_back({descname, f.line, 0,
                                   "the file name \"" + printablename(name) + "\" cannot be an entry name of the disk",
                                   "rename the file using only ASCII letters, digits and - _ . (no spaces, "
                                   "no quotes, not starting with @)"});
        return std::nullopt;
    }

    void lendstock()
    {
        for (const fs::path& dir : options.stockfolders) {
            std::error_code error;
            if (!fs::is_regular_file(dir / "gfx.dat", error)) continue;
            try {
                Archive g((dir / "gfx.dat").string());
                for (const ArchiveRecord& e : g.entries())
                    if (!e.name.starts_with(diskstampprefix))
                        if (auto bytes = g.find(e.name)) gfx.lend(e.name, std::move(*bytes));
                Archive t((dir / "doc.dat").string());
                for (const std::string& name : stockdocuments)
                    if (auto bytes = t.find(name)) doc.lend(name, std::move(*bytes));
                Archive m((dir / "mus.dat").string());
                for (const std::string& name : stocksounds)
                    if (auto bytes = m.find(name)) mus.lend(name, std::move(*bytes));
            } catch (const std::exception& e) {
                report.problems.push_back({descname, 0, 0, "the stock disk cannot be read: " + printablename(e.what()),
                                           "reinstall Mirvo ][, or give another folder with --stock DIR"});
            }
            report.stockfolder = dir;
            return;
        }
        report.problems.push_back({descname, 0, 0,
                                   "the stock disk (gfx.dat, doc.dat, mus.dat), which lends the skins, buttons and "
                                   "default pictures, was not found",
                                   "give its folder with --stock DIR, or write \"stock: no\" and give every picture "
                                   "yourself"});
    }

    std::string packed(const SourceFile& f)
    {
        const SharedBytes bytes = load(f);
        return bytes ? packtext(asview(*bytes), shown(f), packing) : std::string();
    }

    void document(const SourceFile& f, const std::string& name)
    {
        const SharedBytes bytes = load(f);
        if (!bytes) return;
        const std::string text = packtext(asview(*bytes), shown(f), packing);
        beyondview(f, text);
        doc.add(name, tobytes(text), descname, f, report.problems);
    }

    // The program shows a document's first lines only: say so when the text
    // goes past them, since the rest would be packed for nobody to read.
    void beyondview(const SourceFile& f, std::string_view text)
    {
        const std::string shownpart = "the program shows at most the first " +
                                      std::to_string(TextView::maxdocumentbytes >> 20) + " MB and " +
                                      std::to_string(TextView::maxlines) + " lines of a document";
        const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + (text.ends_with('\n') ? 0 : 1);
        std::string what;
        if (text.size() > TextView::maxdocumentbytes)
            what = "\"" + printablename(f.path) + "\" holds " + std::to_string(text.size()) + " bytes; " + shownpart;
        else if (lines > TextView::maxlines)
            what = "\"" + printablename(f.path) + "\" has " + std::to_string(lines) + " lines; " + shownpart;
        if (!what.empty())
            report.warnings.push_back({descname, f.line, 0, what, "split it into several entries"});
    }

    // The disk starts on the round list's third line: a heading there, or a
    // list too short, leaves the start screen without a document.
    void startline()
    {
        std::vector<const DiskLine*> lines;
        for (const DiskLine& l : d.contents) lines.push_back(&l);
        const size_t third = d.titleline ? 1 : 2; // the title is the list's first line
        if (lines.size() > third && !lines[third]->file.path.empty()) return;
        const int at = lines.size() > third ? lines[third]->file.line : 0;
        report.warnings.push_back({descname, at, 0,
                                   lines.size() > third ? "this heading is the round list's third line, which the disk "
                                                          "opens on: the start screen shows no document"
                                                        : "the round list has fewer than three lines; the disk opens on "
                                                          "the third: the start screen shows no document",
                                   "put an entry as the list's third line (the title counts as its first)"});
    }

    // An icon is shown beside the entries that name it: one no entry names
    // is packed for nothing, and is mostly a misspelt name.
    void unusedicons()
    {
        // The monitor's own: shown when nothing is chosen, and in place of a
        // missing icon.
        std::set<std::string> named{"null", "vkt"};
        for (const DiskLine& l : d.contents) named.insert(lower(l.icon));
        for (const DiskLine& l : d.music) named.insert(lower(l.icon));
        for (const NamedFile& icon : d.icons)
            if (!named.contains(lower(icon.name)))
                report.warnings.push_back({descname, icon.file.line, 0,
                                           "no entry shows the icon \"" + printablename(icon.name) + "\"",
                                           "name it in an entry (entry: TITLE | SECOND LINE | " +
                                               printablename(icon.name) + " | FILE), or leave the icon out"});
    }

    // The closing's scrolling lines are single lines: the text's lines are
    // joined by a space, its paragraphs by a wider gap.
    void scrollerline(const SourceFile& f, const std::string& name)
    {
        if (!load(f)) return;
        const std::string text = packed(f);
        std::string line;
        size_t blank = 0;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            std::string_view piece(text.data() + start, end - start);
            while (!piece.empty() && uint8_t(piece.back()) <= ' ') piece.remove_suffix(1);
            while (!piece.empty() && uint8_t(piece.front()) <= ' ') piece.remove_prefix(1);
            if (piece.empty()) {
                ++blank;
            } else {
                if (!line.empty()) line += blank ? "     " : " ";
                line += piece;
                blank = 0;
            }
            start = end + 1;
        }
        doc.add(name, tobytes(line), descname, f, report.problems);
    }

    void documents()
    {
        std::string list;
        if (d.titleline) list += "~ " + d.title + " ~\n";
        // The further texts keep the names they were given; the round
        // list's documents take what is left.
        StoredNames names({contentsname, musiclistname, helpname, setupname, greetingsname, creditsname});
        for (const SourceFile& f : d.texts)
            if (const std::optional<std::string> name = entryname(f)) {
                names.claim(f.path, *name);
                document(f, *name);
            }
        for (const DiskLine& l : d.contents) {
            if (l.file.path.empty()) {
                list += l.text + "\n";
                continue;
            }
            const std::string name = names.choose(l.file.path);
            document(l.file, name);
            list += l.text + '"' + l.secondline + '"' + l.icon + '"' + name + "\n";
        }
        doc.add(contentsname, tobytes(list), descname, {descname, 0}, report.problems);
        if (d.help) document(*d.help, helpname);
        if (d.greetings) scrollerline(*d.greetings, greetingsname);
        if (d.credits) scrollerline(*d.credits, creditsname);
    }

    // The title a module gives itself, else its file name; packed in the
    // code page with the nearest ASCII for what it lacks, since the
    // musician did not type it here.
    std::string moduletitle(const ModuleFacts& facts, const SourceFile& f)
    {
        std::string title = facts.title;
        title.erase(0, std::min(title.find_first_not_of(" \t"), title.size()));
        title.erase(title.find_last_not_of(" \t\r\n") + 1);
        if (title.empty()) title = fs::path(f.path).stem().string();
        std::replace(title.begin(), title.end(), '"', '\'');
        std::replace_if(title.begin(), title.end(), [](char c) { return uint8_t(c) < 0x20; }, ' ');
        std::vector<TextChange> changes;
        std::vector<DiskProblem> ignored;
        const std::string out = packtext(title, shown(f), {true, &ignored, &changes}, 1, 1);
        if (!changes.empty() || !ignored.empty())
            report.warnings.push_back({descname, f.line, 0,
                                       "the module's title \"" + title + "\" became \"" + showntext(out) +
                                           "\" in the disk's code page",
                                       "give the module a title of your own: \"module: Title | " + f.path + "\""});
        return out;
    }

    void music()
    {
        std::vector<const DiskLine*> modules;
        for (const DiskLine& l : d.music)
            if (!l.file.path.empty()) modules.push_back(&l);
        if (modules.empty()) return;
        const std::string startpath = modules.front()->file.path;
        const SourceFile closing = d.closing ? *d.closing : modules.back()->file;
        startisclosing = closing.path == startpath;
        // The program starts with one module and closes with another, both
        // by name; the rest are stored under names chosen around them.
        StoredNames names({startmodulename, closingmodulename, samplename});
        names.claim(startpath, startmodulename);
        names.claim(closing.path, closingmodulename);
        std::map<std::string, std::optional<ModuleFacts>> probed;
        auto addmodule = [&](const SourceFile& f, const std::string& name) -> std::optional<ModuleFacts> {
            const SharedBytes bytes = load(f, uintmax_t(MusicPlayer::maxmodulebytes), "the program plays in a module");
            if (!bytes) return std::nullopt;
            // The closing module is often one of the list: one look, one message.
            const bool seen = probed.contains(f.path);
            std::optional<ModuleFacts>& facts = probed[f.path];
            if (!seen) facts = probemodule(*bytes);
            if (!facts) {
                if (seen) return std::nullopt;
                report.problems.push_back({descname, f.line, 0, "\"" + f.path + "\" is not a module libopenmpt can play",
                                           "save it again from your tracker as XM, MOD, S3M, IT or MPTM"});
                return std::nullopt;
            }
            mus.add(name, bytes, descname, f, report.problems);
            return facts;
        };

        std::string list;
        const bool headed = std::any_of(d.music.begin(), d.music.end(), [](const DiskLine& l) { return l.file.path.empty(); });
        if (!headed) list += std::string(defaultmusicheading) + "\n";
        for (const DiskLine& l : d.music) {
            if (l.file.path.empty()) {
                list += l.text + "\n";
                continue;
            }
            const std::string name = names.choose(l.file.path);
            const std::optional<ModuleFacts> facts = addmodule(l.file, name);
            if (!facts) continue;
            const std::string title = l.titlefrommodule ? moduletitle(*facts, l.file) : l.text;
            list += title + '"' + l.secondline + '"' + l.icon + '"' + name + "\n";
        }
        // A closing module of its own, or the start module playing again at the close.
        addmodule(closing, closingmodulename);
        if (d.stopentry) list += std::string("Stop music\"\"") + moduleicon + "\"" + stopname + "\n";
        doc.add(musiclistname, tobytes(list), descname, {descname, 0}, report.problems);

        if (d.sample) {
            if (const SharedBytes bytes = load(*d.sample)) {
                if (!decodewave(*bytes, 44100, 2))
                    report.problems.push_back({descname, d.sample->line, 0,
                                               "\"" + d.sample->path + "\" is not a sample the program can play",
                                               "save it as a PCM WAVE file, 8 or 16 bits, mono or stereo, 4000 to "
                                               "192000 Hz, at most " + std::to_string(maxwaveseconds) + " seconds"});
                else mus.add(samplename, bytes, descname, *d.sample, report.problems);
            }
        }
    }

    void picture(const SourceFile& f, const std::string& name, const MadePicture& made, const char* fix)
    {
        if (!made.error.empty()) {
            report.problems.push_back({descname, f.line, 0, "\"" + f.path + "\": " + made.error, fix});
            return;
        }
        if (!made.warning.empty())
            report.warnings.push_back({descname, f.line, 0, "\"" + f.path + "\": " + made.warning,
                                       "draw it 32 x 32 in black and white to keep every pixel"});
        gfx.add(name, share(made.bytes), descname, f, report.problems);
    }

    // Pictures packed as they are must still be pictures the program reads.
    bool readable(const std::string& name, std::span<const uint8_t> bytes)
    {
        const std::string kind = lower(fs::path(name).extension().string());
        if (kind == ".jpg" || kind == ".jpeg") return loadjpegbitmap(bytes).has_value();
        if (kind == ".bmp") return loadbmp(bytes).has_value();
        return true;
    }

    void pictures()
    {
        if (d.cover)
            if (const SharedBytes bytes = load(*d.cover)) picture(*d.cover, covername, makecover(*bytes), "save it as a PNG or JPEG picture");
        for (const NamedFile& icon : d.icons)
            if (const SharedBytes bytes = load(icon.file))
                picture(icon.file, lower(icon.name) + "ico.bmp", makeicon(*bytes),
                        "save it as a PNG or BMP picture, or write it as 32 rows of 32 '.' and '#'");
        for (const NamedFile& p : d.pictures) {
            const std::optional<std::string> name = p.name.empty() ? entryname(p.file) : std::optional(p.name);
            const SharedBytes bytes = load(p.file);
            if (!name || !bytes) continue;
            if (!readable(*name, *bytes)) {
                report.problems.push_back({descname, p.file.line, 0,
                                           "\"" + p.file.path + "\" is not a picture the program can read as \"" +
                                               *name + "\" (damaged, or larger than 2048 pixels on a side)",
                                           "save it again as a baseline JPEG or a BMP of at most 2048 x 2048"});
                continue;
            }
            gfx.add(*name, bytes, descname, p.file, report.problems);
        }
    }

    const DiskOptions& options;
    DiskReport& report;
    TextPacking packing;
    fs::path descfile, folder;
    std::string descname;
    DiskDescription d;
    std::map<std::string, SharedBytes> cache; // null: named, but not read
    bool startisclosing = false;
    ArchiveBuilder gfx{"gfx.dat"}, doc{"doc.dat"}, mus{"mus.dat"};
};

} // namespace

std::vector<EntryView> views(const std::vector<StoredEntry>& entries)
{
    std::vector<EntryView> out;
    for (const StoredEntry& e : entries) out.push_back({e.name, e.bytes->span()});
    return out;
}

std::optional<DiskArchives> makedisk(const DiskOptions& options, DiskReport& report)
{
    return DiskMaker(options, report).make();
}

} // namespace mirvo
