#include "frames/closing.h"
#include "base/cp1250.h"

namespace mirvo {

// The closing scroller's two lines. They are written here in UTF-8 for
// readability and converted, when the closing starts, to the
// Windows-1250 bytes the scroller draws. Each begins with a run of spaces so
// that it enters its band from empty.

namespace {

std::string spaces(size_t n) { return std::string(n, ' '); }

std::string cp1250(std::string_view utf8)
{
    std::string bytes;
    utf8tocp1250(utf8, bytes);
    return bytes;
}

constexpr size_t greetslead = 25;
constexpr size_t greetstail = 54;
constexpr size_t creditslead = 55;

} // namespace

std::string closingcredits()
{
    return spaces(creditslead) + "VKT 2002" + spaces(55) +
           "code & interface: Kreska     music: Szum     graphics: Piksel     "
           "texts: Kreska, Szum, Piksel, Atrament";
}

std::string closinggreets()
{
    const std::string heading = spaces(greetslead) + "...::: Mirvo ][ - pozdrowienia :::..." + spaces(25);
    const std::string kreska =
        ".:Kreska:. -> Pozdrowienia dla wszystkich, którzy jeszcze piszą kod w nocy, bo w dzień za dużo "
        "się dzieje. Dla ekipy z trzeciego piętra akademika, która pożyczała mi lutownicę i nigdy nie "
        "pytała, po co. Dla każdego, kto choć raz przewinął pattern tylko po to, żeby zobaczyć, jak ktoś "
        "zrobił swoje przejście. I dla mojej klawiatury, której brakuje już tylko litery Ź.";
    const std::string szum =
        ".:Szum:. -> Ukłony dla wszystkich muzyków, którzy zostawiali swoje moduły otwarte dla świata, "
        "bo z nich nauczyłem się, jak oddycha obwiednia. Dla motorniczego linii ósmej, który dzwonił w "
        "rytmie, zanim napisałem \"Tramwaj\". Dla sąsiadów zza ściany: przepraszam za basy o trzeciej nad "
        "ranem, to były tylko próby. Żadnego dźwięku na tym dysku nie nagrano, wszystkie wyliczyłem, więc "
        "pretensje proszę kierować do matematyki.";
    const std::string piksel =
        ".:Piksel:. -> Pozdrawiam każdego, kto kiedyś rysował piksel po pikselu i wie, ile trwa jeden "
        "dobry gradient. Dla wszystkich grafików sceny, którzy pokazali, że z kilkudziesięciu kolorów da "
        "się zrobić zachód słońca. Dla Atramentu za poprawianie naszych przecinków i ogonków. Dla Was, "
        "którzy to czytacie: dzięki, że zostaliście do końca. Do zobaczenia na następnym party!";
    // The trailing run lets the last words leave the band before the line starts again.
    return cp1250(heading + kreska + spaces(5) + szum + spaces(5) + piksel + spaces(greetstail));
}

std::string diskgreets(std::string_view line) { return spaces(greetslead) + std::string(line) + spaces(greetstail); }
std::string diskcredits(std::string_view line) { return spaces(creditslead) + std::string(line); }

} // namespace mirvo
