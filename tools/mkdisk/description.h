#pragma once
// The description of a disk source folder: a small text file, one statement
// a line, that says what goes on the disk and in which order.
//
//   # a comment
//   title: Spring Tunes
//   heading: ~ texts ~
//   entry: Welcome | from the band | Intro | texts/welcome.txt
//   module: Sunrise | first light | music/sunrise.xm
//
// A line is KEYWORD: VALUE; the value's fields are separated by '|' and
// trimmed. Reading checks only the form of each line (known keyword, number
// of fields, characters the list files cannot hold); whether the files exist
// and what they hold is the builder's business.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace mirvo {

// Whatever names a file of the source folder, with the line that named it.
struct SourceFile {
    std::string path; // as written, relative to the description's folder
    int line = 0;
};

// A line of the table of contents or of the music list. A heading has no file.
struct DiskLine {
    std::string text;       // shown in the list
    std::string secondline; // the monitor's second line
    std::string icon;       // the monitor's first line and the name of its icon
    SourceFile file;        // the document or the module; empty path: a heading
    bool titlefrommodule = false; // a module with no title of its own
};

struct NamedFile {
    std::string name; // an icon's name, or an entry name of gfx.dat
    SourceFile file;
};

struct DiskDescription {
    std::string title;
    int titleline = 0;
    std::vector<DiskLine> contents;
    std::vector<DiskLine> music; // modules and music headings, in order
    std::optional<SourceFile> closing;
    bool stopentry = true;
    std::optional<SourceFile> cover;
    std::optional<SourceFile> sample;
    std::optional<SourceFile> greetings;
    std::optional<SourceFile> credits;
    std::optional<SourceFile> help;
    std::vector<SourceFile> texts;   // further documents, packed under their own names
    std::vector<NamedFile> icons;
    std::vector<NamedFile> pictures; // gfx.dat entries packed as they are
    bool stock = true;               // take what is left out from the stock disk
};

// Reads a description. `file` names it in the problems. Never throws on any
// input; every fault found is appended to problems.
// The texts shown in the lists are packed in the code page here (see
// packtext); with transliterate, what the code page lacks becomes ASCII and
// each change is appended to changes.
DiskDescription readdescription(std::string_view text, const std::string& file, std::vector<DiskProblem>& problems,
                                bool transliterate = false, std::vector<TextChange>* changes = nullptr);

} // namespace mirvo
