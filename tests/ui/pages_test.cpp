/*
 * Drives the real main window with simulated mouse clicks and keys, then checks the settings,
 * drives, files and machine state that result. The fixture starts the application with the
 * debugger enabled and a test ROM in place, and its helpers find visible widgets by caption or
 * type. Clicks are followed by pump_messages, so their effects are complete before the next check.
 * A modal dialog blocks the call that opens it, so its answer has to be queued before the key or
 * click. Message boxes are collected in boxes.shown, and boxes.answer decides the reply to
 * questions.
 */
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>

#include "app/lifecycle.h"
#include "app/run_state.h"
#include "debugger/stepping.h"
#include "floppy/disk_image.h"
#include "harness/qt_test.h"
#include "machine/rom.h"
#include "ui/main_window.h"
#include "ui/text_view.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;

struct Pages : QtTest {
    MainWindow top_level{new QWidget};

    Pages() {
        apply_theme();
        host.window = &top_level;
        // The ROM has to be in place before app_start. Boxes shown during the start are dropped
        // afterwards, so that tests count only their own.
        write_file(default_tos_path, check_rom());
        app_start(std::array<std::string, 1>{"-debug"});
        boxes.shown.clear();
        top_level.show();
        top_level.activateWindow();
    }

    void open(PageId page) {
        // Going through no page at all makes the page open anew even if it is already showing, so
        // it picks up settings that a test has just changed.
        top_level.show_page(PageId::none);
        top_level.show_page(page);
        top_level.pump_messages(false);
    }

    template <typename Widget>
    QList<Widget*> visible() {
        QList<Widget*> widgets;
        for (QWidget* child : top_level.findChildren<QWidget*>()) {
            // Pages that are not showing may still have widgets with the same captions, so hidden
            // ones are skipped.
            if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isVisible()) widgets << widget;
        }
        return widgets;
    }

    QAbstractButton& control(const char* caption) {
        for (QAbstractButton* button : visible<QAbstractButton>()) {
            // An ampersand marks a shortcut letter in Qt captions and may be in a different place
            // or absent, so it is removed from both sides. Otherwise the caption must match
            // exactly.
            if (button->text().remove('&') == QString(caption).remove('&')) return *button;
        }
        // Tests also rely on this exception to prove that a button is absent.
        throw Failure(std::string("There is no ") + caption);
    }

    void click(const char* caption) {
        QAbstractButton& button = control(caption);
        // A check box reacts on its mark and text, not on the empty space to their right, so the
        // click goes near the left edge and not to the middle.
        QTest::mouseClick(&button, Qt::LeftButton, {}, {8, button.height() / 2});
        top_level.pump_messages(false);
    }

    void click_row(QAbstractItemView* view, int row) {
        // Item views receive mouse events through their viewport, and visualRect gives positions
        // in its coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        top_level.pump_messages(false);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The key goes to whatever has the focus, as it would for a user, so a wrong focus makes
        // the test fail.
        QTest::keyClick(top_level.focusWidget(), key, modifiers);
    }

    static void in_next_dialog(const std::function<void(QDialog&)>& act) {
        // The timer fires inside the event loop that the dialog runs. If no dialog is open yet,
        // the function queues itself again, so a dialog that never appears leaves it trying.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog ? act(*dialog) : in_next_dialog(act);
        });
    }

    static void answer_dialog(const QString& typed, Qt::Key last = Qt::Key_Return) {
        in_next_dialog([=](QDialog& dialog) {
            auto* entry = dialog.findChild<QLineEdit*>();
            QTest::keyClicks(entry, typed);
            // Return accepts what was typed, while Escape lets a test check that a cancelled entry
            // changes nothing.
            QTest::keyClick(entry, last);
        });
    }

    std::vector<std::string> texts() {
        std::vector<std::string> shown;
        for (const QLabel* text_label : visible<QLabel>()) shown.push_back(text_label->text().toStdString());
        return shown;
    }
};

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

TEST_F(Pages, TheTabsSwitchPagesAndNoCaptionIsClipped) {
    open(PageId::disks);
    // Disks comes last because it is the page already open; this way each click really changes the
    // page.
    for (const auto& [tab, page] : {std::pair{"Options", PageId::options},
                                    {"Snapshots", PageId::snapshots},
                                    {"Debug", PageId::debugger},
                                    {"Disks", PageId::disks}}) {
        click(tab);
        EXPECT_EQ(app.selected_page, page);
        for (const QAbstractButton* button : visible<QAbstractButton>()) {
            // A button narrower than its minimum hint or lower than its font would cut off its
            // caption.
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << qPrintable(button->text());
            EXPECT_GE(button->height(), button->fontMetrics().height()) << qPrintable(button->text());
        }
    }
    app.debug_enabled = false;
    open(PageId::disks);
    // Without the debugger the tab does not exist at all, so looking it up throws.
    EXPECT_THROW(control("Debug"), Failure);
    click("Run");
    EXPECT_EQ(app.run_state, RunState::running);
    EXPECT_THAT(visible<QAbstractButton>(), IsEmpty());
}

TEST_F(Pages, QuitAsksFirst) {
    open(PageId::disks);
    for (const bool answer : {false, true}) {
        boxes.answer = answer;
        click("Quit");
        // pump_messages returns true once the window is to close, so a refused question must leave
        // it false.
        EXPECT_EQ(top_level.pump_messages(false), answer);
    }
}

TEST_F(Pages, TheDiskPageReopensItsFolderAndInsertsWhatIsChosen) {
    fs::create_directory("Game Demos");
    fs::create_directory("Game");
    write_file("Game/a.ST", st_image(2, 80, 9));
    // The image is cut at 9000 bytes, so its header is intact but the track data ends early. It is
    // still listed, and the fault appears when it is inserted.
    write_file("Game/cut.msa", ByteView(msa_image(st_image(1, 80, 9), 1, 80, 9)).first(9000));
    write_text("Game/junk.st", "junk");
    write_text("Game/readme.txt", "text");
    // Folder names are compared with case, so GAME must not open Game. Game Demos is there to
    // catch a match on the first letters alone.
    settings.disk_directory = directory / "GAME/";
    open(PageId::disks);
    EXPECT_EQ(visible<QListWidget>()[0]->count(), 0) << "another folder's name in other letters";
    settings.disk_directory = directory / "Game/";
    open(PageId::disks);
    EXPECT_EQ(visible<QTreeWidget>()[0]->currentItem()->text(0), "Game");
    QListWidget* images = visible<QListWidget>()[0];
    // The two .st files and the .msa are listed whatever the case of their extension, and
    // readme.txt is not. Sorted by name, the rows are a.ST, cut.msa and junk.st.
    ASSERT_EQ(images->count(), 3);

    click_row(images, 0);
    EXPECT_THAT(texts(),
                IsSupersetOf({"720KB", "Standard ST Disk Image.", "80", "9", "2", "100.00%", "Supported"}));
    EXPECT_EQ(settings.drive_a_path, directory / "Game/a.ST");
    EXPECT_THAT(boxes.shown, ElementsAre(HasSubstr("Do you want to RESET and run the ST ?")));
    click("Write protected");
    EXPECT_TRUE(settings.floppy_a_protected);

    click_row(images, 2);
    // A file of unknown format is described but not inserted, so a.ST stays in the drive. The
    // damaged image chosen next empties the drive instead.
    EXPECT_THAT(texts(), IsSupersetOf({"Unknown image format.", "a.ST"}));
    click_row(images, 1);
    EXPECT_THAT(boxes.shown.back(), HasSubstr("cut short"));
    EXPECT_THAT(texts(), Not(Contains("a.ST")));
    EXPECT_EQ(settings.drive_a_path, "");
    EXPECT_FALSE(control("Write protected").isEnabled());
}

TEST_F(Pages, AnArchiveIsAFolderAndInsertCanWaitForItsButton) {
    write_file("games.zip", joined({zip_member("info.txt", Bytes(9), false),
                                    zip_member("a.st", st_image(1, 80, 9), true)}));
    settings.disk_directory = directory / "games.zip/";
    open(PageId::disks);
    // The click turns automatic insertion off, so choosing a row shows the image's details but
    // leaves the drive empty.
    click("Auto-insert image in drive A:");
    click_row(visible<QListWidget>()[0], 0);
    EXPECT_THAT(texts(), Contains("Not supported"));
    EXPECT_FALSE(drive_a.loaded);
    click("Insert");
    EXPECT_TRUE(drive_a.loaded);
    click("Eject");
    EXPECT_FALSE(drive_a.loaded);
    // With the answer yes, inserting also resets and starts the machine; before this the same
    // button only loaded the disk.
    boxes.answer = true;
    click("Insert");
    EXPECT_EQ(app.run_state, RunState::running);
}

TEST_F(Pages, EachOptionBoxChangesItsOwnSetting) {
    // Texture drawing, fullscreen and the STE model are set first because some of the boxes below
    // are disabled without them.
    settings.fullscreen = settings.use_texture = true;
    settings.machine_type = MachineType::ste;
    open(PageId::options);
    const struct {
        const char* caption;
        // The member is a reference, so reading option.setting after the click gives the new
        // value.
        bool& setting;
        bool needs_restart = false;
    } options[] = {
        {"Bilinear Filtering", settings.texture_filtering},
        {"Run Mirvo in fullscreen", settings.fullscreen, true},
        {"Ask fullscreen-mode at startup", settings.ask_fullscreen},
        {"Use Desktop resolution ( PC laptop )", settings.force_desktop, true},
        {"Force PC Video sync.", settings.force_vbl_sync},
        {"YM2149", settings.ym_sound_enabled},
        {"STE DAC", settings.dac_sound_enabled},
        {"Disk Dive", settings.disk_sound_enabled},
        {"Low Pass filter", settings.low_pass_enabled},
        {"Keep playing sound", settings.sound_sticky_focus, true},
        {"Run default memory snapshot at startup", settings.run_default_snapshot},
        {"Confirm Quit", settings.confirm_quit},
        {"Display profiling infos", settings.show_profile},
        {"Display sound engine output", settings.show_sound_scope},
        {"Use arrow keys as joystick", settings.arrows_as_joystick},
        {"Ultra Fast", settings.fast_disk},
    };
    for (const auto& option : options) {
        const bool before = option.setting;
        // One empty entry keeps back() valid when a click shows no box, and it does not contain
        // the word that is searched for.
        boxes.shown = {""};
        EXPECT_EQ(control(option.caption).isChecked(), before) << option.caption;
        click(option.caption);
        EXPECT_NE(option.setting, before) << option.caption;
        // The restart notice must appear for exactly those options that need one, so a box too
        // many fails as well as one too few.
        EXPECT_EQ(boxes.shown.back().find("restart") != std::string::npos, option.needs_restart)
            << option.caption;
    }
    QTest::keyClick(visible<QSpinBox>()[0], Qt::Key_Up);
    // One key press moves the value by a single step, from 0 to 1.
    EXPECT_EQ(settings.frame_skip, 1);
    QTest::keyClick(visible<QComboBox>()[1], Qt::Key_Down);
    EXPECT_EQ(settings.video_refresh, 50);
}

TEST_F(Pages, OptionsThatDoNotApplyAreDisabled) {
    open(PageId::options);
    for (const char* caption :
         {"Bilinear Filtering", "STE DAC", "4MB", "Use PC Joystick", "Force PC Video sync."}) {
        EXPECT_FALSE(control(caption).isEnabled()) << caption;
    }
    // The byte is a marker in RAM: if it reads zero later, the memory was cleared by a restart.
    host_ram()[0x2000] = 0x5A;
    // The order counts: Blend can be clicked only before GPU (Texture), which disables it. Its
    // setting stays stored all the same.
    for (const char* caption : {"Blend", "GPU (Texture)", "STE", "512K"}) click(caption);
    EXPECT_EQ(settings.software_mode, SoftwareMode::blend);
    EXPECT_EQ(ram_size_bytes, 0x80000U);
    EXPECT_EQ(host_ram()[0x2000], 0) << "another model and size restart the machine";
    EXPECT_TRUE(control("Bilinear Filtering").isEnabled() && control("STE DAC").isEnabled());
    EXPECT_FALSE(control("Blend").isEnabled());
}

TEST_F(Pages, ARomIsAddedActivatedAndDeleted) {
    write_file("mine.img", check_rom());
    open(PageId::options);
    // Typing the name would open a list of completions, which takes the keys.
    in_next_dialog([&](QDialog& dialog) {
        EXPECT_EQ(qobject_cast<QFileDialog*>(&dialog)->fileMode(), QFileDialog::ExistingFile);
        // fileNameEdit is the name of the entry in Qt's own file dialog; the system's native
        // dialog would have no such child.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText((directory / "mine.img").c_str());
        dialog.accept();
    });
    click("Add");
    // No line is selected yet, so this click must bring up the request to select one and change
    // nothing.
    click("Set Active");
    EXPECT_THAT(boxes.shown,
                ElementsAre(HasSubstr("Don't forget to activate"), HasSubstr("Please select a line")));
    QTreeWidget* roms = visible<QTreeWidget>()[0];
    click_row(roms, 0);
    click("Set Active");
    EXPECT_EQ(tos.path, directory / "mine.img");
    // Column 6 of the list shows whether the ROM is the active one.
    EXPECT_EQ(roms->topLevelItem(0)->text(6), "Yes");
    click("Delete");
    EXPECT_EQ(roms->topLevelItemCount(), 0);
}

TEST_F(Pages, ASlotCanBeLoadedOnlyWhileItHoldsSomething) {
    open(PageId::snapshots);
    EXPECT_FALSE(control("Overwrite Slot").isEnabled());
    click("Slot 10");
    EXPECT_FALSE(control("Load & Run Slot !").isEnabled());
    // The register serves as a marker. It is saved as 42 and set to 0 before loading, so reading
    // 42 again proves that the state came from the file.
    cpu.d(0) = 42;
    click("Overwrite Slot");
    EXPECT_FALSE(control("Load & Run Slot !").isEnabled()) << "until the slot is chosen again";
    click("Slot 10");
    cpu.d(0) = 0;
    click("Load & Run Slot !");
    EXPECT_EQ(cpu.d(0), 42U);
    EXPECT_EQ(app.run_state, RunState::running);
    // Loading started the machine and left the pages, so the page is opened again. Slot 10 is
    // still the chosen one, and erasing it removes its file.
    open(PageId::snapshots);
    click("Erase Slot");
    EXPECT_FALSE(fs::exists("MemoryShot/MirvoMemoryShot_10.Mirvo"));
}

TEST_F(Pages, TheDebuggerTakesItsKeysDialogsAndClicks) {
    open(PageId::debugger);
    answer_dialog("fc0040");
    press(Qt::Key_G);
    // This entry is cancelled, so the disassembly must still begin at FC0040 and not at 1234.
    answer_dialog("1234", Qt::Key_Escape);
    press(Qt::Key_G);
    // The number ends at the g, so the memory view goes to 0x1000, where the digits typed below
    // are stored.
    answer_dialog("0x1000g");
    press(Qt::Key_M);
    const QList<TextView*> views = visible<TextView>();
    // Several text views are visible, and the widest of them is the disassembly.
    TextView& disassembly = **std::ranges::max_element(views, {}, &QWidget::width);
    EXPECT_EQ(disassembly.rows()[0].text, "FC0040  move.w  #$2700,sr");

    QWidget* const keys_go_to = top_level.focusWidget();
    press(Qt::Key_Tab);
    EXPECT_EQ(top_level.focusWidget(), keys_go_to) << "Tab alone does nothing";
    EXPECT_EQ(debugger_views.focus, DebuggerFocus::disassembly);
    // Control and Tab move the focus from the disassembly to the memory view. The keys 4 and E
    // then fill the two halves of one byte, giving 0x4E.
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_4);
    press(Qt::Key_E);
    EXPECT_EQ(ram_read_byte(0x1000), 0x4E);
    // Height 20 falls on the second row. The first instruction takes four bytes, so that row is
    // FC0044, and the click sets a breakpoint there besides taking the focus.
    QTest::mouseClick(&disassembly, Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(debugger_views.focus, DebuggerFocus::disassembly);
    EXPECT_EQ(visible<QListWidget>()[0]->item(0)->text(), "FC0044");
    // Height 4 is the first row. The view already has the focus, so this checks that the list is
    // refreshed by the breakpoint itself.
    QTest::mouseClick(&disassembly, Qt::LeftButton, {}, {20, 4});
    EXPECT_EQ(visible<QListWidget>()[0]->count(), 2) << "the list follows without a change of focus";
    click("Timer C");
    EXPECT_THAT(break_conditions.break_on_event, ElementsAre(0, 0, 0, 0, 1, 0, 0, 0));

    press(Qt::Key_F6);
    EXPECT_TRUE(disassembly.rows()[1].at_pc);
    answer_dialog("1000");
    press(Qt::Key_T);
    // The 1000 typed is stored as four times as many cycles, 4000.
    EXPECT_EQ(break_conditions.cycle_target, 4000);
    EXPECT_EQ(app.run_state, RunState::debug_running);
}

}  // namespace
}  // namespace mirvo
