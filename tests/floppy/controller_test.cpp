/*
 * Drives the floppy controller from both sides of its registers and compares status words, RAM and
 * image files with what a real drive would leave. Some tests boot a 68000 program on the shared
 * driver text, let run_until_done step frames until it sets the byte at 0xFFF, and read the
 * statuses it appended at RESULTS. Others write the registers directly and call complete() to
 * finish a command without running the processor. Both depend on the fixture putting a settled
 * a.st in drive A first, because a disk that still slides reads as write-protected.
 */
#include "board/time_base.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "harness/machine_test.h"
#include "sound/drive_noise.h"

namespace mirvo {
namespace {

// A disk driver as an operating system has one. The status of each command is appended to RESULTS.
const std::string driver = R"(
        .macro  fdc_write mode, value
        move.w  #\mode,DMA_MODE; move.w \value,FDC
        .endm
        .macro  command mode, code
        sf      d6; fdc_write \mode, #\code; bsr wait
        .endm
        .macro  seek track
        fdc_write 0x86, \track; command 0x80, 0x13
        .endm
        .macro  transfer direction, code, address, sector, count
        fdc_write 0x84, #\sector; set_dma_address \address; fdc_write 0x90+\direction, #\count
        command 0x80+\direction, \code
        .endm
        lea     RESULTS,a5; set_ym 14,#5
        move.l  #on_fdc,FDC_VECTOR; move.b #0x40,VR
        bra.s   main
on_fdc: st      d6; addq.w #1,d7; rte
wait:   tst.b   IMRB; bne.s 2f
1:      btst    #5,GPIP; bne.s 1b; bra.s 3f
2:      tst.b   d6; beq.s 2b
3:      move.w  FDC,(a5)+; rts
main:
)";

// Put before a program, this switches the driver's wait routine: with IMRB nonzero it waits for
// d6, which on_fdc sets, instead of polling bit 5 of GPIP. The status register value 0x2500 keeps
// supervisor mode and masks levels up to 5, so the level 6 interrupt gets through.
const std::string by_interrupt = "move.b #0x80,IMRB; move.w #0x2500,sr\n";

struct Controller : MachineTest {
    Controller() {
        settings.ym_sound_enabled = settings.dac_sound_enabled = false;
        write_file("a.st", st_image(2, 80, 9));
        insert_settled("a.st");
    }

    // A disk that has been in the drive for a while, so that it no longer covers the write-protect sensor.
    static bool insert_settled(const Path& path) {
        const bool inserted = disk_image_insert(drive_a, path);
        // Must follow the insertion, which starts a new slide. Moving the end of that slide into
        // the past uncovers the sensor at once instead of after half a second.
        drive_a.sliding_until = -max_lag;
        return inserted;
    }

    // Gives up after 3000 frames, so a program that hangs fails its test instead of blocking it.
    // The byte at 0xFFF has to be zero at the start or the loop ends at once. The assertion leaves
    // only this helper, so the caller's own checks still run after a timeout.
    static void run_until_done() {
        for (int frame = 0; frame < 3000 && ram_read_byte(0xFFF) == 0; ++frame) run_frames(1);
        ASSERT_NE(ram_read_byte(0xFFF), 0);
    }

    // The mode has to go first, because it decides what the word at 0xFF8604 reaches: with 0x80
    // the command register, 0x82 the track, 0x84 the sector, 0x86 the data register and 0x90 the
    // sector count.
    static void write(u16 mode, u16 value) {
        poke_word(0xFF8606, mode);
        poke_word(0xFF8604, value);
    }

    // The line is active low: the controller pulls bit 5 of GPIP to 0 to ask for attention.
    static bool interrupting() { return !bit(peek(0xFFFA01), 5); }

    /// Drive A, side 0: READ SECTOR of sector 1 into 0x20000, with its completion still to come.
    static void start_reading_sector_one() {
        boot();
        poke(0xFF8800, 14);
        poke(0xFF8802, 1);
        fdc.dma_address = 0x20000;
        write(0x84, 1);
        // Bit 3 of the command skips the wait for the motor to spin up. The processor does not run
        // here, so the caller can act between the start of the command and its end.
        write(0x80, 0x88);
    }

    // Runs the steps of the command with no time passing, including those between the sectors of a
    // longer transfer. It stops before a pending motor_off step, so the final status can still be
    // read.
    static void complete() {
        while (fdc.timing_state == FdcTimingState::completion ||
               fdc.timing_state == FdcTimingState::next_sector) {
            fdc_run_due_step(0);
        }
    }
};

TEST_F(Controller, AProgramRewritesAFileOnADiskMadeByMtools) {
    // Each way of waiting is paired with both disk speeds, and the results must be the same in all
    // four runs.
    for (const auto& [fast, waiting] :
         {std::pair{false, std::string()}, {true, ""}, {false, by_interrupt}, {true, by_interrupt}}) {
        SCOPED_TRACE(text("%d %s", fast, waiting.c_str()));
        // The file's data starts at logical sector 14: track 0, side 1, sector 6.
        write_text("note.txt", std::string(3000, 'a'));
        run_command("rm -f m.st; mformat -C -f 720 -i m.st :: && mcopy -i m.st note.txt ::");
        ASSERT_TRUE(insert_settled("m.st"));
        settings.fast_disk = fast;
        // Starts the head on track 7, so that the restore which opens the program has to move it.
        fdc = {.track = 7};
        boot(driver + waiting + R"(
            command 0x80, 0x03
            set_ym 14,#4; transfer 0, 0x90, 0x20000, 6, 4
            move.b DMA_MID,d5; move.l 0x20000,d4
            move.l #0x4d495256,0x20000
            set_ym 14,#5; seek #1; transfer 0x100, 0xa0, 0x20000, 1, 1
            transfer 0, 0x80, 0x20000, 10, 1
            seek #79; set_ym 14,#4; transfer 0x100, 0xf0, 0x30000, 1, 1
            st 0xfff)");
        // The last command writes this raw track to track 79, side 1, which begins at logical
        // sector (79 * 2 + 1) * 9 = 1431 of the file.
        store_st_bytes(host_ram() + 0x30000, raw_track(9, 0x6D));
        Bytes expected = contents_of("m.st");
        // The program reads sectors 14 to 17, puts MIRV over the first four bytes and writes that
        // first sector to track 1, side 0, sector 1, which is logical sector 18. Sector 18
        // therefore becomes a copy of sector 14 with a new beginning. In the note that is offset
        // (18 - 14) * 512 = 2048, which leaves 3000 - 2048 - 4 = 948 letters after the mark.
        std::copy_n(&expected[14 * 512], 512, &expected[18 * 512]);
        std::ranges::copy(std::string_view("MIRV"), &expected[18 * 512]);
        std::fill_n(&expected[(79 * 2 + 1) * 9 * 512], 9 * 512, 0x6D);
        run_until_done();
        // One status for each command in order: restore, read, seek, write, the read of sector 10,
        // seek and format. Sector 10 does not exist on a track of nine, hence 0x90, where bit 4
        // means record not found.
        EXPECT_THAT(ram_words(results, 7), ElementsAre(0xA4, 0x80, 0xA0, 0x80, 0x90, 0xA0, 0xA0));
        EXPECT_EQ(cpu.d(4), 0x61616161U);
        // Four sectors move the address from 0x20000 to 0x20800, so its middle byte is 0x08.
        EXPECT_EQ(u8(cpu.d(5)), 0x08);
        // The eject writes the changes back, so the file can only be compared after it.
        disk_image_eject(drive_a);
        EXPECT_TRUE(contents_of("m.st") == expected);
        EXPECT_EQ(run_command("mtype -i m.st ::note.txt"),
                  std::string(2048, 'a') + "MIRV" + std::string(948, 'a'));
    }
}

TEST_F(Controller, AMultiSectorReadStopsAtTheEndOfTheTrackAndInterruptsOnce) {
    for (const std::string& waiting : {std::string(), by_interrupt}) {
        SCOPED_TRACE(waiting);
        // The outcome macro stores the interrupt count, the sector register and the three address
        // bytes. It then skips a byte to keep a5 even, since a word move to an odd address would
        // fault.
        boot(driver + waiting + R"(
            .macro  outcome
            move.w  d7,(a5)+; move.w #0x84,DMA_MODE; move.w FDC,(a5)+
            move.b  DMA_HIGH,(a5)+; move.b DMA_MID,(a5)+; move.b DMA_LOW,(a5)+; addq.l #1,a5
            .endm
            command 0x80, 0x0b
            moveq #0,d7; transfer 0, 0x90, 0x20000, 1, 3; outcome
            moveq #0,d7; transfer 0, 0x90, 0x30000, 1, 10; outcome
            st 0xfff)");
        run_until_done();
        const u16 interrupts = waiting.empty() ? 0 : 1;
        // Three sectors end at 0x20600 with the sector register at 4. Asked for ten, the
        // controller delivers nine, ends at 0x30000 + 9 * 512 = 0x31200 and reports 0x90 with the
        // register at 10. A polling program takes no interrupt, so its count stays 0.
        EXPECT_THAT(ram_words(results, 11),
                    ElementsAre(0xA4, 0x80, interrupts, 4, 0x0206, 0, 0x90, interrupts, 10, 0x0312, 0));
        for (int number = 1; number <= 9; ++number) {
            const Bytes& sector = *disk_image_read_sector(drive_a, {0, 0, number});
            EXPECT_EQ(ram_bytes(0x30000 + 512 * (number - 1), 512), sector) << number;
            if (number <= 3) {
                EXPECT_EQ(ram_bytes(0x20000 + 512 * (number - 1), 512), sector) << number;
            }
        }
        EXPECT_EQ(ram_bytes(0x20600, 16), Bytes(16));
        EXPECT_EQ(ram_bytes(0x31200, 16), Bytes(16));
    }
}

TEST_F(Controller, AProgramFormatsAWholeDiskToAnotherGeometry) {
    settings.fast_disk = true;
    write_file("b.msa", msa_image(st_image(1, 3, 9), 1, 3, 9));
    // The program formats both sides of each track with ten sectors. This adds a track to a.st,
    // and gives b.msa a second side, a fourth track and a tenth sector per track.
    for (const auto& [path, tracks] : {std::pair{"a.st", 81}, {"b.msa", 4}}) {
        ASSERT_TRUE(insert_settled(path));
        boot(driver + text(R"(moveq #0,d3
             4: seek d3; set_ym 14,#5; transfer 0x100, 0xf0, 0x20000, 1, 31; set_ym 14,#4; command 0x180, 0xf0
                addq.w #1,d3; cmp.w #%d,d3; bne 4b; st 0xfff)",
                           tracks));
        store_st_bytes(host_ram() + 0x20000, raw_track(10, 0x6D));
        run_until_done();
        // Inserting the same path again writes the formatted disk back and loads it anew, so the
        // checks below see what the file holds.
        ASSERT_TRUE(disk_image_insert(drive_a, path));
        EXPECT_EQ(drive_a.disk.geometry, (Geometry{2, tracks, 10}));
        EXPECT_TRUE(dump_of(drive_a.disk) == Bytes(2 * tracks * 10 * 512, 0x6D));
    }
}

TEST_F(Controller, APollingProgramSeesAProtectedDiskRefuse) {
    settings.floppy_a_protected = true;
    boot(driver + "command 0x80, 0x0b; transfer 0x100, 0xa0, 0x20000, 1, 1; command 0x180, 0xf0; st 0xfff");
    run_until_done();
    // Bit 6 reports the protection. It joins the restore's usual 0xA4 to make 0xE4, and the two
    // refused writes end with 0x80 + 0x40 = 0xC0.
    EXPECT_THAT(ram_words(results, 3), ElementsAre(0xE4, 0xC0, 0xC0));
    EXPECT_FALSE(drive_a.dirty);
}

TEST_F(Controller, CommandsTakeTheirTime) {
    boot();
    poke(0xFF8800, 14);
    poke(0xFF8802, 1);
    // The order of the rows matters, as each starts on the track where the one before ended. The
    // low two bits of a head movement choose the time per step: 48,000, 96,000, 16,000 or 24,000
    // cycles for 0 to 3. The restore 0x00 from track 9 thus takes 9 * 48,000 + 120,000 = 552,000.
    // A plain step such as 0x29 or 0x23 repeats the last direction, so the first goes from 10 to
    // 11 and the second from 10 to 9.
    const struct {
        u8 command;
        i32 least, spread, busy_status, final_status, track;
        std::optional<DriveSound> noise;
    } steps[] = {
        {0x03, 9'720'000, 4'004'000, 0x85, 0xA4, 0, DriveSound::motor_start},
        {0x13, 10 * 24'000 + 120'000, 4000, 0xA5, 0xA0, 10, DriveSound::seek},
        {0x29, 96'000, 4000, 0x81, 0xA0, 11, DriveSound::step},
        {0x62, 16'000, 4000, 0xA1, 0xA0, 10, DriveSound::step},
        {0x13, 120'000, 4000, 0xA1, 0xA0, 10, {}},
        {0x23, 24'000, 4000, 0xA1, 0xA0, 9, DriveSound::step},
        {0x84, 280'000, 8000, 0x81, 0x80, 9, {}},
        {0xA0, 161'024, 8000, 0x81, 0x80, 9, {}},
        {0xC0, 1024, 1, 0xA0, 0xA0, 9, {}},
        {0xF0, 1'441'024, 1, 0x81, 0xA0, 9, {}},
        {0x00, 9 * 48'000 + 120'000, 4000, 0xA1, 0xA4, 0, DriveSound::seek},
        {0x60, 48'000, 4000, 0xA5, 0xA0, -1, DriveSound::step},
        {0x80, 6'400'000, 1, 0x81, 0x90, -1, {}},
        {0xA0, 6'401'024, 1, 0x81, 0x90, -1, {}},
    };
    write(0x86, 10);
    write(0x84, 1);
    for (const bool fast : {false, true}) {
        settings.fast_disk = fast;
        // The table ends one step below track 0, so the second pass has to be put back to the
        // start.
        fdc.track = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(text("%d %02X", fast, step.command));
            // Writing a whole track always takes its time.
            const bool shortened = fast && step.command != 0xF0;
            drive_noise = {};
            write(0x80, step.command);
            // Were this step accepted while the controller is busy, it would show in the time, the
            // status or the track checked below.
            if (bit(step.busy_status, 0)) write(0x80, 0x50);  // ignored
            // The time may exceed the least value by less than the spread. A shortened command
            // takes exactly 1024 cycles.
            EXPECT_THAT(fdc.completion_time - (shortened ? 1024 : step.least),
                        testing::AllOf(testing::Ge(0), testing::Lt(shortened ? 1 : step.spread)));
            EXPECT_EQ(fdc.status, step.busy_status);
            EXPECT_EQ(interrupting(), step.command == 0xC0);
            EXPECT_EQ(drive_noise.current, step.noise);
            complete();
            EXPECT_EQ(fdc.status, step.final_status);
            EXPECT_EQ(fdc.track, step.track);
            EXPECT_TRUE(interrupting());
        }
        // The division rounds down, so these frames end no later than the moment when the motor
        // stops, and the one after them passes it.
        run_frames(14'400'000 / cycles_per_frame);
        EXPECT_TRUE(fdc.motor_on);
        run_frames(1);
        EXPECT_EQ(fdc.status, 0);
        EXPECT_EQ(drive_noise.current, DriveSound::motor_stop);
    }
}

TEST_F(Controller, ForceInterruptEndsARunningCommand) {
    start_reading_sector_one();
    write(0x80, 0xD8);
    run_frames(1);
    EXPECT_EQ(fdc.status, 0xA0);
    EXPECT_TRUE(bit(peek(0xFFFA0D), 7)) << "channel 7 is pending";
    // The sector arrived whole although its command was ended early: the address has moved on by
    // 512 bytes.
    EXPECT_EQ(fdc.dma_address, 0x20200);
    EXPECT_EQ(ram_bytes(0x20000, 512), *disk_image_read_sector(drive_a, {0, 0, 1}));
    write(0x80, 0x00);
    // Ends the restore just begun. What remains for the controller is to stop the motor later.
    write(0x80, 0xD0);
    EXPECT_TRUE(interrupting());
    EXPECT_EQ(fdc.timing_state, FdcTimingState::motor_off);
}

TEST_F(Controller, TheModeRegisterChoosesWhatTheWindowShows) {
    boot();
    fdc.track = 1;
    fdc.sector = 2;
    fdc.data = 3;
    fdc.sector_count = 4;
    fdc.status = 0x40;
    const struct {
        u16 mode;
        u16 shown;
        bool hard_disk, towards_controller, disabled;
    } modes[] = {
        {0x0080, 0x40, false, false, false}, {0x0082, 1, false, false, false},
        {0x0084, 2, false, false, false},    {0x0086, 3, false, false, false},
        {0x0090, 4, false, false, false},    {0x0096, 4, false, false, false},
        {0x0180, 0x40, false, true, false},  {0x00C0, 0x40, false, false, true},
        {0x0000, 0x40, true, false, false},  {0x0088, 0x40, true, false, false},
    };
    // Bit 4 shows the sector count whatever the lower bits say, as 0x90 and 0x96 both do. The hard
    // disk is selected by bit 3, or by a clear bit 7 as in the mode 0x0000.
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        poke_word(0xFF8606, mode.mode);
        EXPECT_EQ(io_read_word(0xFF8604, 0), mode.shown);
        EXPECT_EQ(fdc.hdc_selected, mode.hard_disk);
        EXPECT_EQ(fdc.dma_direction_write, mode.towards_controller);
        EXPECT_EQ(fdc.dma_disabled, mode.disabled);
        EXPECT_EQ(io_read_word(0xFF8606, 0), 0xFFFF);
    }

    // The controller answers word accesses only.
    poke_word(0xFF8606, 0x0086);
    poke(0xFF8605, 0x77);
    EXPECT_EQ(fdc.data, 3);
    EXPECT_EQ(peek(0xFF8605), 0xFF);

    // Each register gives its low byte to the address: 0x34, 0x56 and 0x78 make 0x345678. The
    // unused upper byte reads as 0xFF.
    poke_word(0xFF8608, 0x1234);
    poke_word(0xFF860A, 0x0056);
    poke(0xFF860D, 0x78);
    EXPECT_EQ(fdc.dma_address, 0x345678);
    EXPECT_EQ(io_read_word(0xFF8608, 0), 0xFF34);
    EXPECT_EQ(peek(0xFF8609), 0x34);
    EXPECT_EQ(peek(0xFF860B), 0x56);

    fdc.track = 0;
    // A step out from track 0 leaves -1. The write of 5 then replaces only the low byte, which
    // gives 0xFFFFFF05, and the window shows the low 16 bits of that.
    write(0x80, 0x68);
    complete();
    write(0x82, 5);
    EXPECT_EQ(fdc.track, i32(0xFFFFFF05));
    EXPECT_EQ(io_read_word(0xFF8604, 0), 0xFF05);
}

TEST_F(Controller, ReadingTheStatusReleasesTheInterruptLineAndLeavesTheRequest) {
    // The channel has to be enabled, or the falling line would leave no pending request to look at
    // later.
    boot("move.b #0x80,IERB");
    EXPECT_EQ(peek(0xFFFA01) & 0x30, 0x30) << "nothing drives the lines before the first command";
    write(0x80, 0x0B);
    run_frames(1);
    ASSERT_TRUE(interrupting());
    for (const u16 other : {0x82, 0x84, 0x86, 0x90}) {
        poke_word(0xFF8606, other);
        io_read_word(0xFF8604, 0);
        EXPECT_TRUE(interrupting()) << std::hex << other;
    }
    poke_word(0xFF8606, 0x80);
    EXPECT_EQ(io_read_word(0xFF8604, 0), 0xA4);
    EXPECT_FALSE(interrupting());
    EXPECT_TRUE(bit(peek(0xFFFA0D), 7)) << "the request made stays pending";
}

// A TOS learns of a new disk from bit 6 of the status, which the sensor sets while it is covered.
TEST_F(Controller, TheWriteProtectSensorIsCoveredByNoDiskAProtectedOneAndOneThatSlides) {
    boot();
    const auto status_shown = [] {
        poke_word(0xFF8606, 0x80);
        // The sensor depends on the time, so the read is given the processor's present cycle
        // count.
        return io_read_word(0xFF8604, cpu.odometer);
    };
    // Leaves the status of a sector read, whose other bits a covered sensor keeps.
    const auto writing_is_refused = [] {
        write(0x84, 1);
        write(0x80, 0xA0);
        complete();
        return std::exchange(fdc.status, 0x80) == 0xC0;
    };
    EXPECT_FALSE(writing_is_refused());
    EXPECT_EQ(status_shown(), 0x80);

    settings.floppy_a_protected = true;
    EXPECT_TRUE(writing_is_refused());
    EXPECT_EQ(status_shown(), 0xC0);
    settings.floppy_a_protected = false;

    run_frames(1);
    ASSERT_TRUE(disk_image_insert(drive_a, "a.st"));
    EXPECT_TRUE(writing_is_refused());
    EXPECT_EQ(status_shown(), 0xC0);
    // Rounded down, these frames stay within the half second, and the single frame after them goes
    // beyond it.
    run_frames(disk_sliding_cycles / cycles_per_frame);
    EXPECT_EQ(status_shown(), 0xC0) << "half a second has not passed yet";
    run_frames(1);
    EXPECT_EQ(status_shown(), 0x80) << "after half a second";
    EXPECT_FALSE(writing_is_refused());

    disk_image_eject(drive_a);
    run_frames(50);
    EXPECT_TRUE(writing_is_refused()) << "an empty drive";
    EXPECT_EQ(status_shown(), 0xC0);
}

TEST_F(Controller, AnAddressWrittenDuringATransferStands) {
    start_reading_sector_one();
    EXPECT_EQ(fdc.dma_address, 0x20000);
    // Changes the middle byte while the end of the read is still to come. The address stays at
    // 0x24000 and is not moved on to 0x24200, while the data is found where the read began.
    poke(0xFF860B, 0x40);
    complete();
    EXPECT_EQ(fdc.dma_address, 0x24000);
    EXPECT_EQ(ram_bytes(0x20000, 512), *disk_image_read_sector(drive_a, {0, 0, 1}));
}

TEST_F(Controller, TransfersStayBetweenTheResetVectorsAndTheEndOfRam) {
    boot();
    const Bytes vectors = ram_bytes(0, 8);
    const Bytes first = *disk_image_read_sector(drive_a, {0, 1, 1});
    write(0x84, 1);
    // The first read starts at 0 and must spare the eight bytes of the reset vectors, though its
    // address still advances to 512. The second has room for only 100 bytes and stops at the end
    // of RAM. In the third, bit 6 of the mode disables the transfer, so neither memory nor address
    // changes.
    for (const auto& [start, mode, end] : {std::tuple{0U, 0x80, 512U},
                                           {ram_size_bytes - 100, 0x80, ram_size_bytes},
                                           {0x3000U, 0xC0, 0x3000U}}) {
        fdc.dma_address = i32(start);
        write(mode, 0x88);
        EXPECT_EQ(u32(fdc.dma_address), start);
        complete();
        EXPECT_EQ(u32(fdc.dma_address), end);
        for (u32 address = std::max(start, 8U); address < start + 512; ++address) {
            ASSERT_EQ(ram_read_byte(address), address < end ? first[address - start] : 0);
        }
    }
    fdc.dma_address = 0;
    write(0x90, 1);
    // Fills one sector's worth of RAM with zeros, again sparing the vectors. The sector read to
    // address 0 before makes the change visible.
    write(0x88, 0);  // to the hard disk
    EXPECT_EQ(ram_bytes(0, 512), joined({vectors, Bytes(504)}));

    std::fill_n(host_ram() + 0x1000, 0x500, 0xAA);
    fdc.dma_address = 0x1000;
    // A count of 0 moves nothing and a count of 2 clears 2 * 512 = 0x400 bytes. The 0x100 bytes
    // behind them show that it stops there, and the address does not advance.
    for (const int sectors : {0, 2}) {
        write(0x90, sectors);
        write(0x88, 0);
        EXPECT_EQ(ram_bytes(0x1000, 0x400), Bytes(0x400, sectors == 0 ? 0xAA : 0));
        EXPECT_EQ(ram_bytes(0x1400, 0x100), Bytes(0x100, 0xAA));
        EXPECT_EQ(fdc.dma_address, 0x1000);
    }
}

}  // namespace
}  // namespace mirvo
