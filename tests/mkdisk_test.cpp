// mirvo2-mkdisk: a disk from a folder of modules, texts and pictures, with
// every fault found before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "description.h"
#include "disk_source_fixture.h"
#include "music/musicplayer.h"
#include "frames/picture.h"
#include "pictures.h"
#include "texts.h"

namespace mirvo {

namespace {

// True when part occurs anywhere in text, so a check can match one fragment of a message without
// depending on the words around it.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Copies each char of s into a byte vector, so string literals can be written as file contents or
// compared with archive entries and file bytes.
std::vector<uint8_t> bytesof(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

// Each case packs one UTF-8 text. A clean case checks the packed bytes; a faulty case checks its
// single problem. Both check how many changes were recorded.
TEST(DiskText, PacksUtf8InTheCodePageAndPointsAtWhatItCannot)
{
    // text is the UTF-8 input and transliterate is the first packing option. packed is compared
    // only when no problem is expected, what is a fragment of the problem's message, and changes
    // is the number of TextChange records the text must produce.
    struct Case {
        const char* text;
        bool transliterate;
        const char* packed;
        int line, column; // of the one problem expected, 0 when none
        const char* what;
        size_t changes;
    } cases[] = {
        {"Zażółć\n", false, "Za\xBF\xF3\xB3\xE6\n", 0, 0, "", 0},
        {"\xEF\xBB\xBF" "A\r\nB\r\n", false, "A\nB\n", 0, 0, "", 0}, // the mark dropped, CR LF to LF
        {"ok\nab→c\n", false, "ok\nab\n", 2, 3, "\"→\" (U+2192) cannot be written", 0},
        {"ok\nab→c\n", true, "ok\nab->c\n", 0, 0, "", 1},
        {"é ñ æ … 😀", true, "\xE9 n ae \x85 ?", 0, 0, "", 3}, // é and … are in the code page
        {"x\n\xC3(y\n", false, "x\n(y\n", 2, 1, "not UTF-8 (the byte 0xC3)", 0},
        {"\xED\xA0\x80", true, "", 1, 1, "not UTF-8", 0}, // a surrogate is no character
    };
    // Problems and changes are fresh vectors per case, so each count belongs to one text alone.
    for (const Case& c : cases) {
        std::vector<DiskProblem> problems;
        std::vector<TextChange> changes;
        // The option aggregate gives, in order, whether to transliterate, where to append problems
        // and where to append changes.
        const std::string packed = packtext(c.text, "t.txt", {c.transliterate, &problems, &changes});
        SCOPED_TRACE(c.text);
        // A line of 0 selects the clean path; for a faulty text only the problem is checked, not
        // what was packed.
        if (c.line == 0) {
            EXPECT_EQ(packed, c.packed);
            EXPECT_TRUE(problems.empty()) << problems.front().what;
        } else {
            // An ASSERT here ends the whole test on any count other than one, so the [0] indexing
            // below never runs on an empty vector.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].line, c.line);
            EXPECT_EQ(problems[0].column, c.column);
            EXPECT_TRUE(has(problems[0].what, c.what)) << problems[0].what;
            // Every problem must carry a non-empty fix as well as its message.
            EXPECT_FALSE(problems[0].fix.empty());
        }
        // For "é ñ æ … 😀" with transliteration there are 3 changes: ñ, æ and the emoji. é and … go
        // straight into the code page and count as none.
        EXPECT_EQ(changes.size(), c.changes);
    }
    // Every character the code page lacks is named, each at its column; a
    // line in another encoding is said once.
    std::vector<DiskProblem> problems;
    // Columns count characters, not bytes: ñ is two UTF-8 bytes, so the three ñ sit at columns 1,
    // 2 and 4, where bytes would give 1, 3 and 6. The second line is not UTF-8 and yields one
    // problem for both bytes. The changes sink may be null.
    packtext("ññ ñ\n\xE9\xE9\n", "t.txt", {false, &problems, nullptr});
    ASSERT_EQ(problems.size(), 4u);
    const int columns[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(problems[i].column, columns[i]);
    EXPECT_TRUE(has(problems[3].what, "not UTF-8")) << problems[3].what;
    // A change names its place, the character and what took its place.
    std::vector<TextChange> changes;
    packtext("ab\ncd→", "t.txt", {true, nullptr, &changes});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].line, 2);
    EXPECT_EQ(changes[0].column, 3);
    EXPECT_EQ(changes[0].from, "→");
    EXPECT_EQ(changes[0].to, "->");
    // Packed text is shown in messages as UTF-8 again.
    EXPECT_EQ(showntext(packtext("Zażółć → €", "t.txt", {true, nullptr, nullptr})), "Zażółć -> €");
}

TEST(DiskDescription, ReadsEveryStatement)
{
    const std::string text = "\xEF\xBB\xBF# comment\r\n"
                             "Title: Wiosna\r\n"
                             "  heading: ~ tu ~   \n"
                             "entry: A | a.txt\n"
                             "entry: B | drugi | b.txt\n"
                             "entry: Ćma | trzeci | Owad | c.txt\n"
                             "module: m/one.xm\n"
                             "music heading: Moduły\n"
                             "module: Two | m/two.s3m\n"
                             "module: Three | 3rd | m/three.it\n"
                             "closing: m/bye.mod\n"
                             "stop music: NO\n"
                             "cover: p/c.png\nsample: s.wav\ngreetings: g.txt\ncredits: c.txt\nhelp: h.txt\n"
                             "text: setup.txt\nicon: Owad | p/owad.png\npicture: skin1.jpg | p/skin.jpg\n"
                             "picture: p/bexitup.jpg\nstock: no\n";
    std::vector<DiskProblem> problems;
    // readdescription appends faults to problems and returns whatever it could read.
    const DiskDescription d = readdescription(text, "disk.txt", problems);
    ASSERT_TRUE(problems.empty()) << problems.front().line << ": " << problems.front().what;
    EXPECT_EQ(d.title, "Wiosna");
    // contents keeps headings and entries in description order: the heading, then A, B and Ćma.
    ASSERT_EQ(d.contents.size(), 4u);
    // Spaces around a value are trimmed, but spaces inside it are kept.
    EXPECT_EQ(d.contents[0].text, "~ tu ~");
    EXPECT_TRUE(d.contents[0].file.path.empty());
    // Two fields give title | file, three add a second line, and four give title | second | icon |
    // file. Without an icon field the icon is the title.
    EXPECT_EQ(d.contents[1].icon, "A") << "the icon defaults to the title";
    EXPECT_EQ(d.contents[2].secondline, "drugi");
    // Non-ASCII titles are held already packed in the code page, not as UTF-8.
    EXPECT_EQ(d.contents[3].text, "\xC6ma") << "packed in the code page";
    EXPECT_EQ(d.contents[3].icon, "Owad");
    EXPECT_EQ(d.contents[3].file.path, "c.txt");
    EXPECT_EQ(d.contents[3].file.line, 6);
    // The music list holds the untitled module, the music heading, Two and Three; the closing
    // module is kept apart from it.
    ASSERT_EQ(d.music.size(), 4u);
    // A module given only as a path takes its title from the module itself.
    EXPECT_TRUE(d.music[0].titlefrommodule);
    EXPECT_EQ(d.music[1].text, "Modu\xB3y");
    EXPECT_EQ(d.music[2].text, "Two");
    EXPECT_FALSE(d.music[2].titlefrommodule);
    EXPECT_EQ(d.music[3].secondline, "3rd");
    EXPECT_EQ(d.closing->path, "m/bye.mod");
    EXPECT_FALSE(d.stopentry);
    EXPECT_FALSE(d.stock);
    EXPECT_EQ(d.cover->path, "p/c.png");
    EXPECT_EQ(d.sample->path, "s.wav");
    EXPECT_EQ(d.greetings->path, "g.txt");
    EXPECT_EQ(d.credits->path, "c.txt");
    EXPECT_EQ(d.help->path, "h.txt");
    ASSERT_EQ(d.texts.size(), 1u);
    ASSERT_EQ(d.icons.size(), 1u);
    EXPECT_EQ(d.icons[0].name, "Owad");
    ASSERT_EQ(d.pictures.size(), 2u);
    EXPECT_EQ(d.pictures[0].name, "skin1.jpg");
    // A picture given with one field has an empty name.
    EXPECT_EQ(d.pictures[1].name, "") << "its own file name";
}

// Each case adds one faulty line to a valid minimal description, so exactly one problem is
// expected. Column 0 marks a fault of the whole line or file.
TEST(DiskDescription, EachFaultNamesItsLineColumnAndAFix)
{
    const std::string minimal = "entry: A | a.txt\nmodule: m.xm\n";
    struct Case {
        std::string text;
        int line, column;
        const char* what;
    } cases[] = {
        {minimal + "just words\n", 3, 0, "has no keyword"},
        {minimal + "colour: red\n", 3, 0, "unknown keyword \"colour\""},
        {minimal + "entry: only\n", 3, 0, "1 field separated by |, and takes 2 to 4"},
        {minimal + "module: a | b | c | d\n", 3, 0, "takes 1 to 3"},
        {minimal + "entry: Say \"hi\" | a.txt\n", 3, 12, "straight double quote"},
        {minimal + "entry: Żółw→ | a.txt\n", 3, 12, "U+2192"},
        {minimal + "entry: A |  \n", 3, 11, "file name is missing"},
        {minimal + "cover: a.png\ncover: b.png\n", 4, 0, "second time (first on line 3)"},
        {minimal + "stop music: maybe\n", 3, 13, "neither yes nor no"},
        {minimal + "icon: Żuk | z.png\n", 3, 7, "not plain ASCII"},
        {"entry: A | a.txt\n", 0, 0, "no module"},
        {"module: m.xm\nheading: x\n", 0, 0, "no document"},
    };
    for (const Case& c : cases) {
        std::vector<DiskProblem> problems;
        readdescription(c.text, "disk.txt", problems);
        SCOPED_TRACE(c.text);
        // An ASSERT here stops the test on any count other than one, so the [0] indexing below
        // never meets an empty vector.
        ASSERT_EQ(problems.size(), 1u);
        // The problem names the file name passed to readdescription. Columns count characters from
        // 1: in "entry: Say "hi"" the quote is the 12th, and in "icon: Żuk" the Ż is the 7th.
        EXPECT_EQ(problems[0].file, "disk.txt");
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_EQ(problems[0].column, c.column);
        EXPECT_TRUE(has(problems[0].what, c.what)) << problems[0].what;
        EXPECT_FALSE(problems[0].fix.empty());
    }
}

TEST(DiskPictures, TheCoverIsFittedTo640x480OnBlackAndAReadyOneKeptAsItIs)
{
    DiskSource source; // its cover: an 800 x 200 red PNG
    // makecover takes a picture file's bytes and returns either an error or JPEG bytes.
    const MadePicture made = makecover(source.file("pictures/cover.png"));
    ASSERT_TRUE(made.error.empty()) << made.error;
    const std::optional<Bitmap> cover = loadjpegbitmap(made.bytes);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->width, 640);
    EXPECT_EQ(cover->height, 480);
    // 800 x 200 fits as 640 x 160, centred: black bands above and below.
    const Color top = cover->pixel(320, 100), middle = cover->pixel(320, 240), bottom = cover->pixel(320, 380);
    // 800 x 200 scaled to 640 wide is 640 x 160, placed at rows 160 to 319. Rows 100 and 380 fall
    // in the black bands and row 240 in the red. The loose thresholds allow for JPEG noise.
    EXPECT_LT(top.r + top.g + top.b, 30);
    EXPECT_GT(middle.r, 220);
    EXPECT_LT(middle.g + middle.b, 40);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, 30);
    // A 640 x 480 JPEG the program reads goes on the disk untouched.
    EXPECT_EQ(makecover(made.bytes).bytes, made.bytes);
    // A GIF header is neither PNG nor JPEG, so makecover returns an error instead of bytes.
    EXPECT_FALSE(makecover(bytesof("GIF89a....")).error.empty());
}

TEST(DiskPictures, IconsBecome32x32OneBitWithAWarningWhenReduced)
{
    DiskSource source;
    TempFolder pngs;
    // Builds a w x h bitmap whose left half (x < w/2) is white, or grey 200 when colour is asked.
    // A colour picture also gets one pixel's green set to 90. The bitmap is saved as a PNG and
    // read back as bytes.
    auto png = [&](int w, int h, bool colour) {
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < w / 2) b.at(x, y)[0] = b.at(x, y)[1] = b.at(x, y)[2] = colour ? 200 : 255;
        if (colour) b.at(0, 0)[1] = 90;
        savepng(b, pngs.file("i.png"));
        std::ifstream in(pngs.file("i.png"), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    // warned is expected when makeicon had to reduce: a 64 x 64 picture or one with colour. The
    // text form and a plain 32 x 32 black and white picture need no reduction.
    struct Case {
        std::vector<uint8_t> input;
        bool warned;
    } cases[] = {
        {source.file("pictures/star.txt"), false}, // the text form: top half on
        {png(32, 32, false), false},
        {png(64, 64, false), true},
        {png(32, 32, true), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // An error makes the test stop here, since none of these inputs should fail.
        const MadePicture made = makeicon(cases[i].input);
        ASSERT_TRUE(made.error.empty()) << made.error;
        EXPECT_EQ(!made.warning.empty(), cases[i].warned) << made.warning;
        std::vector<uint8_t> indices;
        // loadbmp fills indices row by row with one palette index per pixel, so pixel (x, y) is
        // indices[y * 32 + x].
        const std::optional<Bitmap> icon = loadbmp(made.bytes, &indices);
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->width, 32);
        ASSERT_EQ(icon->height, 32);
        // Index 1 marks the set pixels the monitor draws.
        const bool starlike = i == 0;
        // Pixel (3, 2) lies in the left half of every PNG case and in the star's top half, so it
        // is set.
        EXPECT_EQ(indices[2 * 32 + 3], starlike ? 1 : 1);
        // Row 30 is in the star's bottom half, so (3, 30) is clear. For the PNG cases (28, 30) is
        // in the right half, past x 16, and is clear.
        EXPECT_EQ(indices[30 * 32 + (starlike ? 3 : 28)], 0);
        // What makeicon writes it keeps as it is the next time.
        EXPECT_EQ(makeicon(made.bytes).bytes, made.bytes);
    }
    // Bytes that form neither a picture nor the text form give an error.
    EXPECT_FALSE(makeicon(bytesof("hello")).error.empty());
}

TEST(Mkdisk, MakesTheFixtureDiskAndStopsAtACharacterTheCodePageLacks)
{
    DiskSource source;
    std::string printed;
    EXPECT_EQ(source.make("", &printed), 1);
    EXPECT_TRUE(has(printed, "texts/witaj.txt:3:3: error: the character \"ñ\" (U+00F1)")) << printed;
    EXPECT_TRUE(has(printed, "fix: replace it, or run with --transliterate")) << printed;
    EXPECT_TRUE(has(printed, "1 problem; nothing was written")) << printed;
    // The output folder stays empty because the run stops once a problem is found.
    EXPECT_TRUE(std::filesystem::is_empty(source.out()));

    // With transliteration the same place is reported as a change, not an error, and the disk is
    // written.
    ASSERT_EQ(source.make("--transliterate", &printed), 0) << printed;
    EXPECT_TRUE(has(printed, "texts/witaj.txt:3:3: \"ñ\" written as \"n\"")) << printed;
    // A list line joins title, second line, icon and stored name with '"'. Hello has an empty
    // second line and Hello as its icon. Headings are bare lines.
    EXPECT_EQ(source.textentry("doc.dat", "lista2.txt"),
              "~ Wiosna ~\n~ teksty ~\nWitaj\"po polsku\"Star\"witaj.txt\nHello\"\"Hello\"hello.txt\n");
    // The first module plays at the start, the last at the close (none is
    // named); a module without a title in the list takes its own.
    EXPECT_EQ(source.textentry("doc.dat", "music.txt"), "Modules\nTone Mod\"\"Music\"e.xm\n"
                                                        "Drugi\"z S3M\"Music\"plain.s3m\n"
                                                        "Kosmos\"z XM\"Music\"dupa2.xm\n"
                                                        "Stop music\"\"Music\"@stop\n");
    EXPECT_EQ(source.textentry("doc.dat", "witaj.txt"), "Witajcie!\nZa\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1.\nManana\n");
    EXPECT_EQ(source.textentry("doc.dat", "hello.txt"), "Hello\nthere\n");
    EXPECT_EQ(source.textentry("doc.dat", "greets.txt"), "Hi to all who read this     and to you");
    // Modules are stored unconverted: e.xm holds tone.mod's bytes exactly.
    EXPECT_EQ(source.entry("mus.dat", "e.xm"), source.file("music/tone.mod"));
    EXPECT_EQ(source.entry("mus.dat", "plain.s3m"), source.file("music/plain.s3m"));
    EXPECT_EQ(source.entry("mus.dat", "dupa2.xm"), source.file("music/space.xm"));
    const auto cover = source.entry("gfx.dat", "frontcover.jpg");
    ASSERT_TRUE(cover);
    EXPECT_EQ(loadjpegbitmap(*cover)->width, 640);
    EXPECT_TRUE(source.entry("gfx.dat", "starico.bmp"));
    // What the description leaves out comes from the stock disk.
    Archive stock(MIRVO_BUILD_DIR "/gfx.dat");
    EXPECT_EQ(source.entry("gfx.dat", "skin1.jpg"), stock.find("skin1.jpg"));
    EXPECT_TRUE(source.entry("mus.dat", "m2g.xwav"));
    EXPECT_TRUE(source.entry("doc.dat", "help.txt"));

    // The same folder gives the same bytes.
    std::vector<std::vector<uint8_t>> first;
    // The three archives are kept so that a second run on the same folder can be compared with
    // them byte for byte.
    for (const char* a : {"gfx.dat", "doc.dat", "mus.dat"}) first.push_back(source.file("out/" + std::string(a)));
    ASSERT_EQ(source.make("--transliterate"), 0);
    int i = 0;
    // i walks first in the same archive order as the loop that filled it.
    for (const char* a : {"gfx.dat", "doc.dat", "mus.dat"}) EXPECT_EQ(source.file("out/" + std::string(a)), first[size_t(i++)]) << a;
}

TEST(Mkdisk, EveryFaultIsListedAndTheOldDiskIsLeftAlone)
{
    const std::string base = DiskSource::standard();
    struct Case {
        std::string description;
        std::vector<std::pair<std::string, std::string>> files; // written into the folder first
        const char* message;
    } cases[] = {
        {base + "entry: Gone | texts/missing.txt\n", {}, "disk.txt:12: error: the file \"texts/missing.txt\" does not exist"},
        {base + "module: texts/hello.txt\n", {}, "disk.txt:12: error: \"texts/hello.txt\" is not a module libopenmpt can play"},
        {base + "text: texts/hello.txt\ntext: more/hello.txt\n", {{"more/hello.txt", "x"}},
         "disk.txt:13: error: \"more/hello.txt\" would be stored in doc.dat as \"hello.txt\", like \"texts/hello.txt\" (line 12)"},
        {base + "colour: red\n", {}, "disk.txt:12: error: unknown keyword \"colour\""},
        {base + "entry: Bad | texts/bad.txt\n", {{"texts/bad.txt", "ok\nnot \xFF utf\n"}},
         "texts/bad.txt:2:5: error: this is not UTF-8 (the byte 0xFF)"},
        {base + "cover: texts/hello.txt\n", {}, "disk.txt:12: error: this is said a second time (first on line 9)"},
        {"entry: A | texts/hello.txt\nmodule: music/tone.mod\ncover: texts/hello.txt\n", {},
         "disk.txt:3: error: \"texts/hello.txt\": the cover is neither a PNG nor a JPEG picture"},
        {base + "sample: texts/hello.txt\n", {}, "disk.txt:12: error: \"texts/hello.txt\" is not a sample the program can play"},
        {"entry: A | texts/hello.txt\n", {}, "disk.txt: error: the disk has no module"},
        {base + "text: texts/my file.txt\n", {{"texts/my file.txt", "x"}},
         "disk.txt:12: error: the file name \"my file.txt\" cannot be an entry name"},
        {base + "text: texts/lista2.txt\n", {{"texts/lista2.txt", "x"}}, "is taken by a list the disk makes itself"},
        {base + "icon: Bad | texts/hello.txt\n", {}, "disk.txt:12: error: \"texts/hello.txt\": the icon is neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets a fresh folder plus a "more" subfolder, so files like more/hello.txt can
        // be written.
        DiskSource source;
        std::filesystem::create_directories(source.folder.path / "more");
        for (const auto& [name, content] : c.files) source.text(name, content);
        source.description(c.description);
        // Old archives are planted first so that a failed run is seen to leave them untouched.
        const std::vector<uint8_t> old = bytesof("the previous disk");
        for (const char* a : {"gfx.dat", "doc.dat", "mus.dat"}) source.folder.write("out/" + std::string(a), old);
        std::string printed;
        EXPECT_EQ(source.make("--transliterate", &printed), 1);
        EXPECT_TRUE(has(printed, c.message)) << printed;
        EXPECT_TRUE(has(printed, "    fix: ")) << printed;
        EXPECT_TRUE(has(printed, "nothing was written")) << printed;
        for (const char* a : {"gfx.dat", "doc.dat", "mus.dat"}) EXPECT_EQ(source.file("out/" + std::string(a)), old) << a;
        // Exactly three entries must remain in out, so no temporary file was left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(source.out()), {}), 3) << "no files left behind";
    }
}

// Documents and modules are stored under names the tool chooses around the
// program's fixed ones: files called like the help text, the setup panel's
// names, a list, the start or closing module, or alike in two folders, all go
// on the disk without taking another's place.
TEST(Mkdisk, ChoosesStoredNamesAroundTheProgramsOwn)
{
    DiskSource source;
    for (const char* sub : {"more", "music/more"}) std::filesystem::create_directories(source.folder.path / sub);
    // These names clash with the program's fixed help.txt and setup.txt, with the lista2.txt list,
    // and with texts/hello.txt across folders. Two more have a space or a leading '@'.
    const std::map<std::string, std::string> documents = {
        {"texts/help.txt", "not the help"}, {"texts/setup.txt", "not the switches"}, {"texts/lista2.txt", "a list?"},
        {"more/hello.txt", "the other hello"}, {"texts/my file.txt", "spaced"}, {"texts/@odd.txt", "at"}};
    for (const auto& [name, content] : documents) source.text(name, content);
    // Copies named e.xm, dupa2.xm and tone.mod clash with the stored start and closing names and
    // with an existing module.
    for (const char* name : {"music/more/e.xm", "music/more/dupa2.xm", "music/more/tone.mod"})
        std::filesystem::copy_file(source.folder.path / "music/tone.mod", source.folder.path / name);
    std::string description = DiskSource::standard() + "closing: music/space.xm\n";
    // Each entry's title is its file's content, so a list line's first field tells which file it
    // names.
    for (const auto& [name, content] : documents) description += "entry: " + content + " | " + name + "\n";
    for (const char* name : {"music/more/e.xm", "music/more/dupa2.xm", "music/more/tone.mod"})
        description += std::string("module: ") + name + "\n";
    source.description(description);
    std::string printed;
    ASSERT_EQ(source.make("--transliterate", &printed), 0) << printed;

    // Every list line names an entry holding its own file; no name twice.
    const auto lines = [&](const std::string& list) {
        // Maps the text before the first '"' to the text after the last one:
        // "Hello"""Hello"hello.txt" maps Hello to hello.txt.
        std::map<std::string, std::string> byfield; // first field -> entry name
        std::istringstream in(source.textentry("doc.dat", list));
        for (std::string line; std::getline(in, line);) {
            const size_t quote = line.rfind('"');
            if (quote != std::string::npos) byfield[line.substr(0, line.find('"'))] = line.substr(quote + 1);
        }
        return byfield;
    };
    const std::map<std::string, std::string> contents = lines("lista2.txt");
    std::set<std::string> names;
    for (const auto& [name, content] : documents) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(contents.contains(content));
        // The stored entry holds this file's own content, so no other file took its name.
        EXPECT_EQ(source.textentry("doc.dat", contents.at(content)), content);
        // insert's second is false on a repeated name, so a stored name shared by two entries
        // fails here.
        EXPECT_TRUE(names.insert(contents.at(content)).second);
        // '@' is kept out of stored names, since the music list uses it for "@stop".
        EXPECT_NE(contents.at(content).front(), '@');
    }
    EXPECT_EQ(contents.at("Hello"), "hello.txt") << "a free name is the file's own";
    Archive stock(MIRVO_BUILD_DIR "/doc.dat");
    // help.txt and setup.txt still hold the stock texts; the user's files of those names went
    // elsewhere.
    EXPECT_EQ(source.entry("doc.dat", "help.txt"), stock.find("help.txt"));
    EXPECT_EQ(source.entry("doc.dat", "setup.txt"), stock.find("setup.txt"));

    // The start module is the first of the list, the closing the one named.
    EXPECT_EQ(source.entry("mus.dat", "e.xm"), source.file("music/tone.mod"));
    EXPECT_EQ(source.entry("mus.dat", "dupa2.xm"), source.file("music/space.xm"));
    std::set<std::string> modules;
    std::istringstream list(source.textentry("doc.dat", "music.txt"));
    for (std::string line; std::getline(list, line);) {
        const size_t quote = line.rfind('"');
        // Headings have no quote and "@stop" names no file, so both are skipped.
        if (quote == std::string::npos || line[quote + 1] == '@') continue;
        const std::string name = line.substr(quote + 1);
        EXPECT_TRUE(source.entry("mus.dat", name)) << name;
        modules.insert(name);
    }
    // Six distinct stored names show that no module replaced another.
    EXPECT_EQ(modules.size(), 6u) << "tone, plain, space and the three in more/, each under its own name";
}

// What the disk would not show is warned of, and the disk is still written.
TEST(Mkdisk, WarnsOfWhatTheDiskWouldNotShow)
{
    const std::string base = DiskSource::standard();
    std::string manylines;
    // i runs from 0 to 20000 inclusive, giving 20001 lines, the count the warning names.
    for (int i = 0; i <= 20000; ++i) manylines += "line\n";
    struct Case {
        std::string description;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    } cases[] = {
        {base + "icon: Unused | pictures/star.txt\n", {}, "disk.txt:12: warning: no entry shows the icon \"Unused\""},
        {"title: T\nheading: a\nheading: b\nentry: A | texts/hello.txt\nmodule: music/tone.mod\n", {},
         "disk.txt:3: warning: this heading is the round list's third line"},
        {"entry: A | texts/hello.txt\nmodule: music/tone.mod\n", {}, "the round list has fewer than three lines"},
        {base + "entry: Long | texts/long.txt\n", {{"texts/long.txt", manylines}},
         "disk.txt:12: warning: \"texts/long.txt\" has 20001 lines; the program shows at most"},
        {base + "entry: Big | texts/big.txt\n", {{"texts/big.txt", std::string((4 << 20) + 1, 'x')}},
         "disk.txt:12: warning: \"texts/big.txt\" holds 4194305 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DiskSource source;
        for (const auto& [name, content] : c.files) source.text(name, content);
        source.description(c.description);
        std::string printed;
        // A warning leaves the status at 0 and the archives written.
        EXPECT_EQ(source.make("--transliterate", &printed), 0);
        EXPECT_TRUE(has(printed, c.message)) << printed;
        EXPECT_TRUE(source.entry("doc.dat", "lista2.txt")) << "written all the same";
    }
    // The standard disk opens on an entry and shows its icon: no warning.
    DiskSource source;
    std::string printed;
    ASSERT_EQ(source.make("--transliterate", &printed), 0);
    EXPECT_FALSE(has(printed, "warning:")) << printed;
}

// A folder someone else wrote cannot pack the builder's own files: absolute
// names, names that climb out and links that point out are refused, unless
// links out were allowed; no byte from outside reaches an archive.
TEST(Mkdisk, TakesOnlyTheFilesOfItsOwnFolder)
{
    // The secret lives outside every source folder, so finding its bytes in an archive means a
    // file from outside was packed.
    TempFolder outside;
    const std::string secret = "the builder's own secret";
    outside.write("secret.txt", bytesof(secret));
    struct Case {
        std::string line;
        const char* message; // nullptr: the disk is made
        const char* options = "";
    } cases[] = {
        {"entry: Key | " + outside.file("secret.txt"), "is an absolute name: a disk takes only the files of its folder"},
        {"entry: Up | texts/../../../../../../../.." + outside.file("secret.txt"), "climbs out of the folder"},
        {"entry: Env | /proc/self/environ", "\"/proc/self/environ\" is an absolute name"},
        {"entry: Link | texts/link.txt", "\"texts/link.txt\" is a link to"},
        {"entry: Via | away/secret.txt", "\"away/secret.txt\" is a link to"},
        {"entry: Inside | texts/near.txt", nullptr},
        {"entry: Link | texts/link.txt", nullptr, "--links-out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DiskSource source;
        // Each fresh folder gets an absolute link to the secret, a folder link leading outside,
        // and a relative link to hello.txt that stays inside.
        std::filesystem::create_symlink(outside.file("secret.txt"), source.folder.path / "texts/link.txt");
        std::filesystem::create_directory_symlink(outside.path, source.folder.path / "away");
        std::filesystem::create_symlink("hello.txt", source.folder.path / "texts/near.txt");
        source.description(DiskSource::standard() + c.line + "\n");
        std::string printed;
        // Every run transliterates; c.options adds --links-out only for the last case.
        const int status = source.make(std::string("--transliterate ") + c.options, &printed);
        if (c.message) {
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(has(printed, "disk.txt:12: error: ")) << printed;
            EXPECT_TRUE(has(printed, c.message)) << printed;
            EXPECT_TRUE(std::filesystem::is_empty(source.out()));
            continue;
        }
        ASSERT_EQ(status, 0) << printed;
        // Only when links out are allowed may the secret's bytes reach an archive.
        const bool outsidetaken = std::string(c.options) == "--links-out";
        bool found = false;
        for (const char* archive : {"gfx.dat", "doc.dat", "mus.dat"}) {
            const std::vector<uint8_t> all = source.file("out/" + std::string(archive));
            // Searches each archive's raw bytes for the secret's text.
            found = found || std::search(all.begin(), all.end(), secret.begin(), secret.end()) != all.end();
        }
        EXPECT_EQ(found, outsidetaken);
    }
    // From inside the folder, as "mirvo2-mkdisk .": the folder is the working directory.
    DiskSource here;
    // Runs the built tool with "." as its source from inside the folder. Output is discarded and
    // only the exit status is checked.
    const std::string command = "cd " + here.folder.path.string() + " && " MIRVO_BUILD_DIR "/mirvo2-mkdisk . -o out --stock " MIRVO_BUILD_DIR " --transliterate >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// libpng's own reason joins the tool's message instead of a line of its own.
TEST(Mkdisk, ADamagedPngIsExplainedInTheToolsMessage)
{
    DiskSource source;
    // A signature and a header chunk whose check sum is wrong.
    source.text("pictures/broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                                           std::string("\0\0\0\x0a\0\0\0\x0a\x08\x02\0\0\0\0\0\0\0", 17));
    // Points the standard cover at broken.png; 18 is the length of "pictures/cover.png". The
    // broken bytes above are built with explicit lengths because they contain zero bytes.
    source.description(std::string(DiskSource::standard()).replace(DiskSource::standard().find("pictures/cover.png"),
                                                                   18, "pictures/broken.png"));
    std::string printed;
    EXPECT_EQ(source.make("--transliterate", &printed), 1);
    EXPECT_TRUE(has(printed, "\"pictures/broken.png\": the cover cannot be read (damaged, or larger than 16384 pixels "
                             "on a side): IHDR: CRC error")) << printed;
    // libpng's reason appears only inside the tool's own message.
    EXPECT_FALSE(has(printed, "libpng error")) << printed;
}

// A broken description of many bad lines says the first few hundred and how
// many more there are, instead of flooding the terminal.
TEST(Mkdisk, ThousandsOfProblemsAreCountedNotAllPrinted)
{
    DiskSource source;
    std::string many = DiskSource::standard();
    // Each of the 5000 bogus lines yields one error, after the 11 valid lines.
    for (int i = 0; i < 5000; ++i) many += "bogus line\n";
    source.description(many);
    std::string printed;
    EXPECT_EQ(source.make("--transliterate", &printed), 1);
    size_t errors = 0;
    // Counts every ": error: ", resuming one character past the last match.
    for (size_t at = printed.find(": error: "); at != std::string::npos; at = printed.find(": error: ", at + 1)) ++errors;
    // 200 are printed, and the remaining 5000 - 200 = 4800 are only counted.
    EXPECT_EQ(errors, 200u);
    EXPECT_TRUE(has(printed, "... and 4800 more errors\nmirvo2-mkdisk: 5000 problems; nothing was written")) << printed;
}

// A file larger than an archive can hold, or a module larger than the
// program plays, is refused before it is read: sparse files of gigabytes
// cost no memory and no time.
TEST(Mkdisk, AFileLargerThanItsLimitIsRefusedUnread)
{
    struct Case {
        const char* file;
        uintmax_t size;
        const char* said;
    };
    // The limit comes from MusicPlayer::maxmodulebytes; one byte more (268435457) is already
    // refused.
    const uintmax_t limit = uintmax_t(MusicPlayer::maxmodulebytes);
    const Case cases[] = {
        {"music/plain.s3m", uintmax_t(3) << 30,
         "disk.txt:7: error: \"music/plain.s3m\" is 3221225472 bytes, more than the 268435456 the program plays in a module"},
        {"music/plain.s3m", limit + 1,
         "disk.txt:7: error: \"music/plain.s3m\" is 268435457 bytes, more than the 268435456 the program plays in a module"},
        {"pictures/cover.png", uintmax_t(3) << 30,
         "disk.txt:9: error: \"pictures/cover.png\" is 3221225472 bytes, more than the 2147483647 an archive can hold"},
    };
    for (const Case& c : cases) {
        DiskSource source;
        // Grows the named file to the case's size; 3 << 30 is 3221225472 bytes.
        std::filesystem::resize_file(source.folder.path / c.file, c.size);
        std::string printed;
        EXPECT_EQ(source.make("--transliterate", &printed), 1);
        EXPECT_TRUE(has(printed, c.said)) << printed;
    }
}

TEST(Mkdisk, ListsEveryProblemOfOneRunAndHelpsOnTheCommandLine)
{
    DiskSource source;
    source.description(DiskSource::standard() + "entry: A | texts/no1.txt\nentry: B | texts/no2.txt\nbogus line\n");
    std::string printed;
    EXPECT_EQ(source.make("", &printed), 1);
    for (const char* part : {"disk.txt:12:", "disk.txt:13:", "disk.txt:14:", "texts/witaj.txt:3:3:", "4 problems"})
        EXPECT_TRUE(has(printed, part)) << part << "\n" << printed;

    // --version and --help exit with 0, a missing --stock folder with 1, and an unknown argument
    // with 2.
    EXPECT_EQ(source.make("--version", &printed), 0);
    EXPECT_TRUE(has(printed, "mirvo2-mkdisk (Mirvo ][) ")) << printed;
    EXPECT_EQ(source.make("--stock " + source.folder.file("nowhere"), &printed), 1);
    EXPECT_TRUE(has(printed, "the folder given with --stock, \"" + source.folder.file("nowhere") + "\", does not exist"))
        << printed;
    EXPECT_EQ(source.make("--help", &printed), 0);
    EXPECT_TRUE(has(printed, "usage: mirvo2-mkdisk SOURCE [-o OUT]")) << printed;
    EXPECT_EQ(source.make("--frobnicate", &printed), 2);
    EXPECT_TRUE(has(printed, "unexpected argument \"--frobnicate\"")) << printed;
}

} // namespace mirvo
