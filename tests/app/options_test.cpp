/*
 * Changes the model or the RAM size through the options calls and checks from outside whether the
 * machine went through a cold restart. The first test sees a restart in RAM: a marker long is
 * wiped and a counting program starts over. The second boots a TOS with the new choice in place
 * from the start, and compares its cookies and desktop pixels with those of a machine changed
 * while it ran.
 */
#include "app/options.h"
#include "harness/tos_test.h"

namespace mirvo {
namespace {

using Options = MachineTest;

// Whether the machine has been restarted since the marker was left: a cold reset clears RAM.
constexpr u32 marker = 0x2000;

TEST_F(Options, AnotherModelOrMemorySizeRestartsTheMachineAndWhatIsInEffectDoesNot) {
    // The rows run in order on one machine, so each is a change from the row before: {ste, 2}
    // follows {stfm, 3}, and only the model differs in effect.
    const struct {
        MachineType model;
        int size_index;
        bool restarts;
    } choices[] = {
        {MachineType::stfm, 2, false},  // what the machine started with
        {MachineType::stfm, 3, false},  // 2 MB as well
        {MachineType::ste, 2, true},    // another model
        {MachineType::stfm, 2, true},   // and back
        {MachineType::stfm, 0, true},   // less memory
        {MachineType::stfm, 1, true},   // more
    };
    boot("1: addq.l #1,RESULTS; bra.s 1b");
    for (const auto& [model, size_index, restarts] : choices) {
        SCOPED_TRACE(text("model %d, size %d", int(model), size_index));
        // Two frames of counting here against one after the choice make the last check work: a
        // restarted program has had less time and shows a lower count, one left running shows a
        // higher one.
        run_frames(2);
        const u32 counted = ram_long(results);
        store_st_long(host_ram() + marker, 0x4D524B21);
        boxes.shown.clear();

        options_choose_machine(model);
        options_choose_ram_size(size_index);
        EXPECT_EQ(boxes.shown.size(), model == MachineType::ste ? 1U : 0U) << "the STE's warning, every time";
        EXPECT_EQ(settings.machine_type, model);
        // Index 0 gives 512 KB, 1 gives 1 MB, and 2 and 3 both give 0x200000, which is why going
        // from 2 to 3 restarts nothing.
        EXPECT_EQ(ram_size_bytes, 0x80000U << std::min(size_index, 2));
        run_frames(1);
        EXPECT_EQ(ram_long(marker), restarts ? 0 : 0x4D524B21);
        EXPECT_EQ(ram_long(results) < counted, restarts) << "the program has started again";
    }
    // The last row chose the STFM and left the list of boxes empty, so the two boxes come from
    // these two calls.
    options_choose_machine(MachineType::ste);
    options_choose_machine(MachineType::ste);
    EXPECT_EQ(boxes.shown.size(), 2U) << "the STE's warning, even when it is in effect";
}

using OptionsUnderATos = TosTest;

// The TOS starts again on the new machine and finds it as it would at power on.
TEST_F(OptionsUnderATos, AnotherModelOrMemorySizeStartsTheTosAfreshOnTheNewMachine) {
    const struct {
        const char* image;
        MachineType from_model, to_model;
        int from_size, to_size;
    } changes[] = {
        {"etos256us.img", MachineType::ste, MachineType::stfm, 2, 2},
        {"etos256us.img", MachineType::stfm, MachineType::ste, 2, 2},
        {"etos256us.img", MachineType::stfm, MachineType::stfm, 2, 0},
        {"etos192us.img", MachineType::ste, MachineType::ste, 0, 2},
    };
    for (const auto& [image, from_model, to_model, from_size, to_size] : changes) {
        SCOPED_TRACE(text("%s: model %d to %d, size %d to %d", image, int(from_model), int(to_model),
                          from_size, to_size));
        reset_all_state();
        settings.ram_size_index = to_size;
        const std::vector<PixelPair> fresh = boot_to_desktop(image, to_model);
        const std::map<std::string, u32> found_fresh = cookies();

        // Back to a blank state, so that the second boot inherits nothing from the reference run.
        reset_all_state();
        settings.ram_size_index = from_size;
        boot_to_desktop(image, from_model);
        options_choose_machine(to_model);
        options_choose_ram_size(to_size);
        const std::vector<PixelPair> changed = run_to_desktop();

        EXPECT_EQ(ram_long(phystop), 0x80000U << to_size);
        EXPECT_EQ(cookies(), found_fresh);
        EXPECT_EQ(pixels_differing(changed, fresh), 0U) << "the desktop as it comes up at power on";
    }
}

}  // namespace
}  // namespace mirvo
