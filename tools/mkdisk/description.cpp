/*
 * Reads the disk description text into a DiskDescription, recording every fault as a DiskProblem
 * with file, line and column instead of stopping at the first one. readdescription splits the text
 * at '\n' and passes each line, with its number, to Reader::readline. readline splits off the
 * keyword before the first colon and the '|'-separated fields after it, then hands them to
 * statement, which checks and stores them. Labels shown in lists are packed into the code page as
 * they are read, writing into the caller's problems and changes. After the last line, finish
 * checks that at least one module and one document were named.
 */
#include "description.h"

#include <algorithm>
#include <cctype>

#include "texts.h"

namespace mirvo {

namespace {

// Only spaces and tabs are stripped from the front; a trailing '\r' is stripped too, so lines
// ending in CRLF read like lines ending in LF.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Columns count characters, not bytes: UTF-8 continuation bytes add nothing.
int columnof(std::string_view line, size_t offset)
{
    // Gives the 1-based column of the byte at offset. For "é|x", where é is the two bytes C3 A9,
    // offset 2 counts C3 but skips A9, so it gives column 2.
    int column = 1;
    for (size_t i = 0; i < offset && i < line.size(); ++i)
        if ((uint8_t(line[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// text is a view into the raw line, so it is valid only while the description text lives. column
// is where the trimmed value starts, or where the piece starts when the value is empty.
struct Field {
    std::string_view text;
    int column = 0;
};

// The most fields a statement takes ("entry: text | second line | icon | file").
constexpr size_t mostfields = 4;

// Used only in the unknown-keyword message, so it has to be kept in step with the branches of
// statement by hand.
constexpr std::string_view keywords =
    "title, heading, entry, module, music heading, closing, stop music, cover, icon, sample, greetings, credits, "
    "help, text, picture, stock";

class Reader {
public:
    Reader(const std::string& file, std::vector<DiskProblem>& problems, bool transliterate,
           std::vector<TextChange>* changes)
        : file(file), problems(problems)
    {
        packing.transliterate = transliterate;
        packing.problems = &problems;
        packing.changes = changes;
    }

    void readline(std::string_view raw, int number)
    {
        line = number;
        const std::string_view text = trim(raw);
        if (text.empty() || text.front() == '#') return;
        // The first colon ends the keyword, so later colons stay inside the values.
        const size_t colon = raw.find(':');
        if (colon == std::string_view::npos) {
            problem(0, "this line has no keyword", "write KEYWORD: VALUE (for example \"entry: Welcome | welcome.txt\"), "
                                                   "or start a comment with #");
            return;
        }
        std::string keyword(trim(raw.substr(0, colon)));
        // Keywords match without regard to ASCII letter case, but the space inside "music heading"
        // and "stop music" must be a single space.
        std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
        fields.clear();
        fieldcount = 0;
        // The columns are counted on from field to field, so that a line of
        // many fields costs its length, not its length times their number.
        size_t start = colon + 1, counted = 0;
        int column = 1;
        for (;;) {
            const size_t bar = raw.find('|', start);
            const std::string_view piece = raw.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
            const std::string_view value = trim(piece);
            const size_t at = value.empty() ? start : size_t(value.data() - raw.data());
            // columnof starts counting at 1, hence the -1. For "entry: A | b.txt", the value A at
            // byte 7 gives column 1+8-1 = 8. Then b.txt at byte 11 adds columnof over 4 bytes,
            // 5-1, giving 12.
            column += columnof(raw.substr(counted), at - counted) - 1;
            counted = at;
            // No statement takes more fields: the others are only counted.
            if (fields.size() < mostfields) fields.push_back({value, column});
            ++fieldcount;
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        statement(keyword);
    }

    void finish()
    {
        const bool anymodule = std::any_of(d.music.begin(), d.music.end(), [](const DiskLine& l) { return !l.file.path.empty(); });
        if (!anymodule)
            problems.push_back({file, 0, 0, "the disk has no module",
                                "add a line such as \"module: music/song.xm\""});
        const bool anydocument =
            std::any_of(d.contents.begin(), d.contents.end(), [](const DiskLine& l) { return !l.file.path.empty(); });
        if (!anydocument)
            problems.push_back({file, 0, 0, "the disk has no document",
                                "add a line such as \"entry: Welcome | texts/welcome.txt\""});
    }

    DiskDescription d;

private:
    // Every branch calls count before it touches fields. So fields[0], fields[1] or fields.back()
    // exist whenever they are read.
    void statement(const std::string& keyword)
    {
        if (keyword == "title") {
            // titleline holds the line of the first title. Because it is nonzero, a second title
            // is reported with that line number.
            if (!count(1, 1, "title: Spring Tunes") || !once(d.titleline)) return;
            d.title = label(fields[0]);
        } else if (keyword == "heading") {
            if (!count(1, 1, "heading: ~ the texts ~")) return;
            // A heading is a DiskLine with an empty file path. That empty path is how the builder
            // tells headings from entries.
            d.contents.push_back({label(fields[0]), "", "", {"", line}, false});
        } else if (keyword == "music heading") {
            if (!count(1, 1, "music heading: Modules")) return;
            d.music.push_back({label(fields[0]), "", "", {"", line}, false});
        } else if (keyword == "entry") {
            entry();
        } else if (keyword == "module") {
            module();
        } else if (keyword == "closing") {
            single(d.closing, "closing: music/goodbye.xm");
        } else if (keyword == "cover") {
            single(d.cover, "cover: pictures/cover.png");
        } else if (keyword == "sample") {
            single(d.sample, "sample: sounds/hello.wav");
        } else if (keyword == "greetings") {
            single(d.greetings, "greetings: texts/greetings.txt");
        } else if (keyword == "credits") {
            single(d.credits, "credits: texts/credits.txt");
        } else if (keyword == "help") {
            single(d.help, "help: texts/help.txt");
        } else if (keyword == "text") {
            if (count(1, 1, "text: texts/setup.txt") && path(fields[0])) d.texts.push_back(source(fields[0]));
        } else if (keyword == "icon") {
            if (!count(2, 2, "icon: Flowers | pictures/flowers.png") || !iconname(fields[0]) || !path(fields[1])) return;
            d.icons.push_back({std::string(fields[0].text), source(fields[1])});
        } else if (keyword == "picture") {
            // With one field the name stays empty, and the picture is later stored under its own
            // file name. With two fields the first is the name and must be plain ASCII.
            if (!count(1, 2, "picture: skin1.jpg | pictures/myskin.jpg") || !path(fields.back())) return;
            std::string name(fields.size() == 2 ? fields[0].text : std::string_view());
            if (fields.size() == 2 && !entryname(fields[0])) return;
            d.pictures.push_back({name, source(fields.back())});
        } else if (keyword == "stop music") {
            yesno(d.stopentry, stopline, "stop music: no");
        } else if (keyword == "stock") {
            yesno(d.stock, stockline, "stock: no");
        } else {
            problem(0, "unknown keyword \"" + keyword + "\"", "use one of: " + std::string(keywords));
        }
    }

    // title | [second line |] [icon |] document
    void entry()
    {
        // Two fields give title | file, and the icon is then the title. Three fields add a second
        // line; four add an icon before the file. For example, "A | b | C | d.txt" gives icon C.
        if (!count(2, 4, "entry: Welcome | from the band | Intro | texts/welcome.txt") || !path(fields.back())) return;
        DiskLine l;
        l.text = label(fields[0]);
        if (fields.size() >= 3) l.secondline = label(fields[1]);
        l.icon = fields.size() == 4 ? label(fields[2]) : l.text;
        l.file = source(fields.back());
        d.contents.push_back(std::move(l));
    }

    // [title |] [second line |] file
    void module()
    {
        if (!count(1, 3, "module: Sunrise | first light | music/sunrise.xm") || !path(fields.back())) return;
        DiskLine l;
        if (fields.size() >= 2) l.text = label(fields[0]);
        if (fields.size() == 3) l.secondline = label(fields[1]);
        // Only "module: FILE" leaves the title empty for the builder to take from the module
        // itself. The icon is always "Music".
        l.titlefrommodule = fields.size() == 1;
        l.icon = "Music";
        l.file = source(fields.back());
        d.music.push_back(std::move(l));
    }

    void single(std::optional<SourceFile>& into, const char* example)
    {
        if (!count(1, 1, example) || !path(fields[0])) return;
        // The first value is kept; a later line for the same keyword only adds a problem naming
        // the first line.
        if (into) {
            problem(0, "this is said a second time (first on line " + std::to_string(into->line) + ")",
                    "keep one of the two lines");
            return;
        }
        into = source(fields[0]);
    }

    void yesno(bool& into, int& seen, const char* example)
    {
        // once marks the line as seen even when the value then proves invalid. A later line is
        // therefore reported as a repeat, and into keeps its initial value.
        if (!count(1, 1, example) || !once(seen)) return;
        std::string v(fields[0].text);
        std::transform(v.begin(), v.end(), v.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
        if (v == "yes") into = true;
        else if (v == "no") into = false;
        else problem(fields[0].column, "\"" + std::string(fields[0].text) + "\" is neither yes nor no", "write yes or no");
    }

    bool once(int& seen)
    {
        // Line numbers start at 1, so 0 means the statement has not been given yet.
        if (seen != 0) {
            problem(0, "this is said a second time (first on line " + std::to_string(seen) + ")",
                    "keep one of the two lines");
            return false;
        }
        seen = line;
        return true;
    }

    bool count(size_t least, size_t most, const char* example)
    {
        if (fieldcount >= least && fieldcount <= most) return true;
        // For example, with five fields for entry it says "this line has 5 fields separated by |,
        // and takes 2 to 4".
        problem(0, "this line has " + std::to_string(fieldcount) + " field" + (fieldcount == 1 ? "" : "s") +
                       " separated by |, and takes " +
                       (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)),
                "write it like this: " + std::string(example));
        return false;
    }

    bool path(const Field& f)
    {
        // This only checks that a file was named; whether it exists and lies within the folder is
        // checked when the disk is built.
        if (!f.text.empty()) return true;
        problem(f.column, "a file name is missing here", "name the file, relative to the folder of " + file);
        return false;
    }

    // Names of pictures are looked up byte for byte by the program.
    bool plainascii(const Field& f, const char* what)
    {
        // Allows printable ASCII from 0x20 to 0x7E, spaces included, except the double quote,
        // which splits list lines.
        const bool ok = !f.text.empty() && std::all_of(f.text.begin(), f.text.end(), [](char c) {
            return uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F && c != '"';
        });
        if (!ok)
            problem(f.column, std::string(what) + " \"" + std::string(f.text) + "\" is empty or not plain ASCII",
                    "use only ASCII letters, digits, spaces and - _ .");
        return ok;
    }
    bool iconname(const Field& f) { return plainascii(f, "the icon name"); }
    bool entryname(const Field& f) { return plainascii(f, "the name"); }

    // Text shown in a list: packed in the code page here, so that a problem
    // points at its column. The list files split their lines at '"'.
    std::string label(const Field& f)
    {
        const size_t quote = f.text.find('"');
        if (quote != std::string_view::npos) {
            // For a field at column 8 reading Say "hi", the quote at byte 4 gives 8+5-1 = 12. The
            // label then becomes empty, so the line is kept but shows nothing.
            problem(f.column + columnof(f.text, quote) - 1, "a straight double quote (\") cannot stand in a list",
                    "use typographic quotes („ ”) or single quotes instead");
            return "";
        }
        // Passing the line and column lets packtext point its own problems at the exact place in
        // the description.
        return packtext(f.text, file, packing, line, f.column);
    }

    SourceFile source(const Field& f) { return {std::string(f.text), line}; }

    void problem(int column, std::string what, std::string fix)
    {
        problems.push_back({file, line, column, std::move(what), std::move(fix)});
    }

    // file is held by reference, so the Reader must not outlive the string it was given;
    // readdescription keeps both in one scope.
    const std::string& file;
    std::vector<DiskProblem>& problems;
    TextPacking packing;
    int line = 0;
    int stopline = 0;
    int stockline = 0;
    std::vector<Field> fields; // the line's first fields
    size_t fieldcount = 0;     // all of them
};

} // namespace

DiskDescription readdescription(std::string_view text, const std::string& file, std::vector<DiskProblem>& problems,
                                bool transliterate, std::vector<TextChange>* changes)
{
    // A UTF-8 byte order mark is dropped so that it does not become part of the first keyword.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Reader reader(file, problems, transliterate, changes);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Lines are numbered from 1. A last line without '\n' is still read, while a trailing '\n'
        // ends the loop without reading an extra empty line.
        reader.readline(text.substr(0, end), ++number);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    reader.finish();
    return std::move(reader.d);
}

} // namespace mirvo
