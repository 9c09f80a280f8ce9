// CD audio as on a machine without a drive: no disc is ever present, so the
// queries answer 0 and the commands do nothing. The general command-string
// function has no command interface to reach and answers with an empty
// text, as an unknown device does.
#include "sound/sound_functions.h"

namespace {

// Functions whose answer without a disc is 0 (the result is 0 on entry)
// and commands that do nothing without a disc.
VQ_HANDLER(F_cd_none) {}

VQ_HANDLER(F_MCI_command) { result = RValue(std::string()); }

const RFunctionEntry kCDFunctions[] = {
    {"cd_init", F_cd_none, 0},
    {"cd_present", F_cd_none, 0},
    {"cd_number", F_cd_none, 0},
    {"cd_playing", F_cd_none, 0},
    {"cd_paused", F_cd_none, 0},
    {"cd_track", F_cd_none, 0},
    {"cd_length", F_cd_none, 0},
    {"cd_track_length", F_cd_none, 1},
    {"cd_position", F_cd_none, 0},
    {"cd_track_position", F_cd_none, 0},
    {"cd_play", F_cd_none, 2},
    {"cd_stop", F_cd_none, 0},
    {"cd_pause", F_cd_none, 0},
    {"cd_resume", F_cd_none, 0},
    {"cd_set_position", F_cd_none, 1},
    {"cd_set_track_position", F_cd_none, 1},
    {"cd_open_door", F_cd_none, 0},
    {"cd_close_door", F_cd_none, 0},
    {"MCI_command", F_MCI_command, 1},
};

}  // namespace

std::span<const RFunctionEntry> CDFunctions() { return kCDFunctions; }
