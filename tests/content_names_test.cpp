// The disk's own content: every name the program asks its archives for must be
// there, or the reader meets an empty page, a dark monitor or silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "frames/closing.h"
#include "archives/archive.h"
#include "test_data.h"

namespace mirvo {

namespace {

const std::string builddir = MIRVO_BUILD_DIR;

// One line of a list document: shown text, then info1, info2 and filename
// separated by double quotes.
struct ListLine {
    std::string shown, info1, info2, filename;
};

std::vector<ListLine> parselist(const std::vector<uint8_t>& bytes)
{
    std::vector<ListLine> lines;
    std::string text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ListLine line;
        std::string* field[] = {&line.shown, &line.info1, &line.info2, &line.filename};
        int part = 0;
        for (size_t i = start; i < end && part < 4; ++i) {
            if (text[i] == '"')
                ++part;
            else if (text[i] >= 32) // the text view drops control bytes such as CR
                field[part]->push_back(text[i]);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<ListLine> listdocument(Archive& doc, const char* name)
{
    const auto bytes = doc.find(name);
    EXPECT_TRUE(bytes) << name << " is missing from doc.dat";
    return bytes ? parselist(*bytes) : std::vector<ListLine>{};
}

std::string lowercase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool holds(const std::vector<ArchiveRecord>& directory, const std::string& name)
{
    return findrecord(directory, name) != nullptr;
}

class ContentNames : public testing::Test {
protected:
    Archive gfx{builddir + "/gfx.dat"};
    Archive doc{builddir + "/doc.dat"};
    IndexArchive mus{builddir + "/mus.dat"};
};

TEST_F(ContentNames, EveryNameTheProgramAsksForIsInItsArchive)
{
    std::set<std::string> gfxnames = {
        "skin1.jpg", "skin2.jpg", "frontcover.jpg", "qrsor24.bmp", "endcover.asc",
        "b2layer1a.bmp", "b2layer1b.bmp", "nullico.bmp", "vktico.bmp",
    };
    for (const char* button : {"bsetup", "bmusic", "bexit", "bhelp", "bmarycha", "b2setup", "b2music", "b2exit", "b2help"})
        for (const char* look : {"up.jpg", "dn.jpg"}) gfxnames.insert(std::string(button) + look);
    std::set<std::string> docnames = {"help.txt", "setup.txt", "music.txt"};
    std::set<std::string> musnames = {"e.xm", "dupa2.xm", "m2g.xwav"};

    for (const ListLine& entry : listdocument(doc, "lista2.txt")) {
        if (entry.filename.empty()) continue; // a heading
        docnames.insert(entry.filename);
        gfxnames.insert(lowercase(entry.info2) + "ico.bmp");
    }
    for (const ListLine& entry : listdocument(doc, "music.txt"))
        if (!entry.filename.empty() && entry.filename != "@stop") musnames.insert(entry.filename);

    for (const std::string& name : docnames) EXPECT_TRUE(holds(doc.entries(), name)) << "doc.dat lacks " << name;
    for (const std::string& name : gfxnames) EXPECT_TRUE(holds(gfx.entries(), name)) << "gfx.dat lacks " << name;
    for (const std::string& name : musnames) EXPECT_TRUE(holds(mus.entries(), name)) << "mus.dat lacks " << name;
}

TEST_F(ContentNames, ListsOfferWhatTheMainScreenSelects)
{
    // The main screen shows the third line of the round list at start.
    const std::vector<ListLine> contents = listdocument(doc, "lista2.txt");
    ASSERT_GT(contents.size(), 2u);
    EXPECT_FALSE(contents[2].filename.empty()) << "line 2 of lista2.txt is a heading: " << contents[2].shown;

    // Left and Right step over headings, but a step tries entries only up to
    // the next-to-last line, so an entry that follows a heading at the very
    // end (or start) could be reached only with the mouse.
    std::set<int> reached;
    for (int n : {-1, +1}) {
        int selected = 2;
        for (int step = 0; step < int(contents.size()); ++step) {
            reached.insert(selected);
            const int old = selected;
            for (int k = n;; k += n) {
                const int index = std::clamp(old + k, 0, int(contents.size()) - 1);
                if (!contents[size_t(index)].filename.empty()) selected = index;
                if (selected != old || (n > 0 ? old + k + 1 >= int(contents.size()) - 1 : old + k - 1 <= 0)) break;
            }
        }
    }
    for (size_t i = 0; i < contents.size(); ++i) {
        if (!contents[i].filename.empty()) {
            EXPECT_TRUE(reached.count(int(i))) << contents[i].shown << " cannot be reached with Left and Right";
        }
    }

    // The music panel needs an entry that stops the music.
    const std::vector<ListLine> modules = listdocument(doc, "music.txt");
    EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [](const ListLine& l) { return l.filename == "@stop"; }));

    // The setup panel reads its five switches by line.
    const auto setup = doc.find("setup.txt");
    ASSERT_TRUE(setup);
    EXPECT_EQ(parselist(*setup).size(), 5u);
}

TEST(ClosingTexts, HaveTheLengthsTheScrollerIsLaidOutFor)
{
    const std::string credits = closingcredits();
    const std::string greets = closinggreets();
    struct Case {
        const char* name;
        const std::string& text;
        size_t length;
    } cases[] = {{"credits", credits, 221}, {"greets", greets, 1306}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.size(), c.length) << c.name;
        EXPECT_EQ(c.text.front(), ' ') << c.name << " must enter its band from empty";
    }
    ASSERT_GE(greets.size(), 55u);
    EXPECT_EQ(greets.substr(greets.size() - 54), std::string(54, ' '));
    EXPECT_NE(greets[greets.size() - 55], ' ') << "greets ends in more than 54 spaces";
}

} // namespace

} // namespace mirvo
