// Starting without the disk's archives, after the setup dialog was answered.
#include <gtest/gtest.h>

#include "headless.h"
#include "mirvo2/mirvo2gui.h"
#include "mirvo2setup/settingsfile.h"
#include "mirvo2setup/setupdialog.h"
#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"
#include "platform/audio_mixer.h"
#include "test_data.h"

namespace {

// A dialog that the user answers with OK after switching the lens on.
struct LensOnDialog : SetupDialog {
    bool showmodal(tsettings& s) override
    {
        s.lupa = true;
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
    tservices services;
    services.window = &window;
    services.audio = &sound;
    services.settingsfile = &file;
    services.setupdialog = &dialog;
    services.datafolders = {folder.path.string()};
    TForm1 form(services);
    EXPECT_THROW(form.FormCreate(), ArchiveError);

    SettingsFile stored(folder.file("Mirvo2.conf"));
    ASSERT_TRUE(stored.load());
    tsettings read;
    readsettings(stored, read);
    EXPECT_TRUE(read.lupa);
    EXPECT_FALSE(read.runsetup);
}
