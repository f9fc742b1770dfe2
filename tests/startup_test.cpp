// Starting without the disk's archives, after the setup dialog was answered.
#include <gtest/gtest.h>

#include "headless.h"
#include "mainwindow/mainwindow.h"
#include "setup/settingsfile.h"
#include "setup/setupdialog.h"
#include "base/settings.h"
#include "archives/archive.h"
#include "portable/audio_mixer.h"
#include "test_data.h"

namespace mirvo {

namespace {

// A dialog that the user answers with OK after switching the lens on.
struct LensOnDialog : SetupDialog {
    bool showmodal(Settings& s) override
    {
        s.magnifier = true;
        s.runsetup = false;
        return true;
    }
};

} // namespace

TEST(Startup, AnArchiveMissingAfterTheDialogsOkKeepsItsChoices)
{
    TempFolder folder; // no archives in it
    SettingsFile file(folder.file("Mirvo2.conf"));
    LensOnDialog dialog;
    HeadlessWindow window;
    MixerDevice sound;
    Services services;
    services.window = &window;
    services.audio = &sound;
    services.settingsfile = &file;
    services.setupdialog = &dialog;
    services.datafolders = {folder.path.string()};
    MainWindow form(services);
    EXPECT_THROW(form.build(), ArchiveError);

    SettingsFile stored(folder.file("Mirvo2.conf"));
    ASSERT_TRUE(stored.load());
    Settings read;
    readsettings(stored, read);
    EXPECT_TRUE(read.magnifier);
    EXPECT_FALSE(read.runsetup);
}

} // namespace mirvo
