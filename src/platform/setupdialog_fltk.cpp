#include "platform/setupdialog_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/fltkdisplay.h"

namespace mirvo {

namespace {

constexpr int clientwidth = 219;
constexpr int clientheight = 259;
constexpr Fl_Font sansface = FL_HELVETICA;   // stands in for "MS Sans Serif"
constexpr Fl_Font monoface = FL_COURIER;     // "Courier New"
constexpr Fl_Font boldface = FL_HELVETICA_BOLD; // "Arial" bold
constexpr int sanssize = 11;

// A horizontal track bar: a sunken channel, a thumb 10 pixels long and tick
// marks below it every 5 positions.
class TrackBar : public Fl_Slider {
public:
    static constexpr int thumblength = 10;
    static constexpr int thumbheight = 12;

    TrackBar(int x, int y, int w, int h) : Fl_Slider(x, y, w, h)
    {
        type(FL_HOR_SLIDER);
        box(FL_NO_BOX);
        bounds(0, 100);
        step(1);
        setscale(1);
    }

    // The thumb and the ticks n times as large, for a control made so.
    void setscale(int n)
    {
        scale = n;
        slider_size(double(thumblength * scale) / w());
    }

    int handle(int event) override
    {
        // Dragging anywhere in the control moves the thumb, as the base class maps it.
        return Fl_Slider::handle(event, x(), y(), w(), h());
    }

protected:
    // Left edge of the thumb for a position, placed as Fl_Slider's handling expects.
    int thumbx(double v) const
    {
        double fraction = (v - minimum()) / (maximum() - minimum());
        return x() + int((w() - thumblength * scale) * fraction + .5);
    }

    void draw() override
    {
        const int length = thumblength * scale, height = thumbheight * scale;
        fl_push_clip(x(), y(), w(), h());
        fl_color(parent()->color());
        fl_rectf(x(), y(), w(), h());
        int channely = y() + height / 2 - 2 * scale;
        fl_draw_box(FL_THIN_DOWN_BOX, x() + length / 2 - 2 * scale, channely, w() - length + 4 * scale, 4 * scale,
                    FL_WHITE);
        fl_color(FL_BLACK);
        for (int v = 0; v <= 100; v += 5) {
            int tx = thumbx(v) + length / 2;
            fl_rectf(tx, y() + h() - 3 * scale, scale, 3 * scale);
        }
        int tx = thumbx(value());
        fl_draw_box(FL_UP_BOX, tx, y(), length, height, color());
        if (Fl::focus() == this) draw_focus(FL_THIN_UP_BOX, tx, y(), length, height);
        fl_pop_clip();
    }

private:
    int scale = 1;
};

Fl_Check_Button* checkbox(int x, int y, int w, int h, const char* caption)
{
    auto* box = new Fl_Check_Button(x, y, w, h, caption);
    box->labelfont(sansface);
    box->labelsize(sanssize);
    return box;
}

Fl_Round_Button* radiobutton(int x, int y, int w, int h, const char* caption)
{
    auto* button = new Fl_Round_Button(x, y, w, h, caption);
    button->type(FL_RADIO_BUTTON);
    button->labelfont(sansface);
    button->labelsize(sanssize);
    return button;
}

// FLTK draws a box's label 3 pixels in from each side; the box reaches that
// far beyond the given place, so that the text stands where it is laid out.
constexpr int labelinset = 3;

Fl_Box* label(int x, int y, int w, int h, const char* caption)
{
    auto* box = new Fl_Box(x - labelinset, y, w + 2 * labelinset, h, caption);
    box->box(FL_NO_BOX);
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_TOP);
    box->labelfont(sansface);
    box->labelsize(sanssize);
    return box;
}

// A label's text may run past its box up to `right`; where even that is too
// narrow for the face at hand, the text gets smaller rather than cut.
void fitlabel(Fl_Widget* label, int right)
{
    int size = label->labelsize();
    auto fits = [&] {
        fl_font(label->labelfont(), size);
        return label->x() + labelinset + fl_width(label->label()) <= right;
    };
    while (size > 6 && !fits()) --size;
    label->labelsize(size);
}

// OK answers Enter (either key) as well as a click.
class OkButton : public Fl_Button {
public:
    using Fl_Button::Fl_Button;

    int handle(int event) override
    {
        if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            do_callback();
            return 1;
        }
        return Fl_Button::handle(event);
    }
};


// The window with its controls, in their tab order; OK and the labels take no focus.
struct SetupWindow {
    Fl_Double_Window window{clientwidth, clientheight, "Mirvo 2 - setup"};
    Fl_Check_Button* fullscreenbox = checkbox(8, 8, 209, 17, "Fullscreen (def)");
    Fl_Check_Button* alwaysontopbox = checkbox(8, 24, 209, 17, "Always on top (def)");
    Fl_Check_Button* fadebox = checkbox(8, 40, 209, 17, "Use fade (def)");
    Fl_Check_Button* magnifierbox = checkbox(8, 56, 209, 17, "Lupa");
    Fl_Check_Button* rotorzoombox = checkbox(8, 72, 209, 17, "Rotorzoom (def)");
    Fl_Check_Button* nosoundbox = checkbox(8, 96, 73, 17, "No sound");
    Fl_Box* label2 = label(165, 108, 15, 12, "def");
    Fl_Box* volumelabel = label(8, 120, 36, 13, "Amplify:");
    TrackBar* volumebar = new TrackBar(56, 120, 121, 17);
    Fl_Box* radiogroup1 = new Fl_Box(8, 144, 129, 73);
    Fl_Round_Button* rate44100 = radiobutton(16, 160, 57, 17, "44kHz");
    Fl_Round_Button* rate22050 = radiobutton(16, 176, 57, 17, "22kHz");
    Fl_Round_Button* rate11025 = radiobutton(16, 192, 57, 17, "11kHz");
    Fl_Check_Button* stereobox = checkbox(72, 168, 57, 17, "Stereo");
    Fl_Check_Button* sixteenbitsbox = checkbox(72, 184, 57, 17, "16bit");
    OkButton* okbutton = new OkButton(144, 152, 65, 65, "OK");
    Fl_Check_Button* runsetupbox = checkbox(8, 224, 177, 17, "Run setup on next startup");
    Fl_Box* label1 = label(10, 242, 197, 13, "Hint: you can use -s parametr to run setup");
    bool confirmed = false;

    // n: the main window's scale, which the dialog takes too: beside a
    // window twice as large it was once a small box with 11-pixel text.
    explicit SetupWindow(int n)
    {
        window.end();
        label2->labelfont(monoface);
        label2->labelsize(9);
        label2->labelcolor(FL_BLACK);
        radiogroup1->box(FL_ENGRAVED_FRAME);
        okbutton->box(FL_FLAT_BOX);
        okbutton->down_box(FL_THIN_DOWN_BOX);
        okbutton->labelfont(boldface);
        okbutton->labelsize(35);
        okbutton->clear_visible_focus();
        okbutton->callback(okpressed, this);
        runsetupbox->labelfont(boldface);
        runsetupbox->labelcolor(FL_RED);
        scaleby(n);
        const int width = clientwidth * n, height = clientheight * n;
        window.size(width, height);
        window.size_range(width, height, width, height);
        int sx, sy, sw, sh;
        Fl::screen_work_area(sx, sy, sw, sh);
        window.position(sx + (sw - width) / 2, sy + (sh - height) / 2);
        window.set_modal();
        fitlabel(label1, width - 2 * n);
    }

    // Every control n times as large and as far from the corner, its text too.
    void scaleby(int n)
    {
        for (int i = 0; i < window.children(); ++i) {
            Fl_Widget* w = window.child(i);
            w->resize(w->x() * n, w->y() * n, w->w() * n, w->h() * n);
            w->labelsize(w->labelsize() * n);
        }
        volumebar->setscale(n);
    }

    static void okpressed(Fl_Widget*, void* self)
    {
        auto* dialog = static_cast<SetupWindow*>(self);
        dialog->confirmed = true;
        dialog->window.hide();
    }

    void show(const SetupChoices& form)
    {
        fullscreenbox->value(form.fullscreenbox);
        alwaysontopbox->value(form.alwaysontopbox);
        fadebox->value(form.fadebox);
        magnifierbox->value(form.magnifierbox);
        rotorzoombox->value(form.rotorzoombox);
        nosoundbox->value(form.nosoundbox);
        volumebar->value(form.volumebar);
        rate44100->value(form.rate44100);
        rate22050->value(form.rate22050);
        rate11025->value(form.rate11025);
        stereobox->value(form.stereobox);
        sixteenbitsbox->value(form.sixteenbitsbox);
        runsetupbox->value(form.runsetupbox);
    }

    SetupChoices read() const
    {
        SetupChoices form;
        form.fullscreenbox = fullscreenbox->value();
        form.alwaysontopbox = alwaysontopbox->value();
        form.fadebox = fadebox->value();
        form.magnifierbox = magnifierbox->value();
        form.rotorzoombox = rotorzoombox->value();
        form.nosoundbox = nosoundbox->value();
        form.volumebar = int32_t(volumebar->value());
        form.rate44100 = rate44100->value();
        form.rate22050 = rate22050->value();
        form.rate11025 = rate11025->value();
        form.stereobox = stereobox->value();
        form.sixteenbitsbox = sixteenbitsbox->value();
        form.runsetupbox = runsetupbox->value();
        return form;
    }
};


} // namespace

bool FltkSetupDialog::showmodal(Settings& s, int32_t scale)
{
    if (!fltkopendisplay()) return false;
    Fl::background(212, 208, 200); // the face colour of dialog buttons
    // Faces with the metrics the control sizes were laid out for; fontconfig
    // picks the nearest where they are missing.
    Fl::set_font(sansface, " Liberation Sans");
    Fl::set_font(boldface, "BLiberation Sans");
    Fl::set_font(monoface, " Liberation Mono");
    SetupChoices form;
    form.showsettings(s);
    bool confirmed = false;
    {
        SetupWindow dialog(std::max(scale, 1));
        dialog.show(form);
        dialog.window.show();
        markasdialog(dialog.window);
        while (dialog.window.shown()) Fl::wait();
        confirmed = dialog.confirmed;
        if (confirmed) dialog.read().storechoices(s);
    }
    // The display is left to the main window's toolkit.
    fltkclosedisplay();
    return confirmed;
}

} // namespace mirvo
