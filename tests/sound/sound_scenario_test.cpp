// A whole game played headless with its sound written to a WAV file.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/scenario.h"
#include "testing/sound_fixture.h"

namespace {

using namespace sndtest;

TEST(SoundScenario, HeadlessRunWritesTheGameSoundAlongItsSteps) {
  RScenario s;
  auto tone = ToneWave(440, 0.2, 0.5);
  s.File("project.json", R"({ "sounds": ["snd_beep", "snd_music"], "objects": ["obj_a"], "rooms": ["r0"] })");
  s.File("sounds/snd_beep.wav", std::string(tone.begin(), tone.end()));
  s.File("sounds/snd_beep.json", R"({ "data": "snd_beep.wav", "volume": 0.9 })");
  s.File("sounds/snd_music.json", R"({ "kind": "music" })");
  s.File("objects/obj_a.json", R"({ "events": [
    { "type": "create", "actions": [ { "function": "action_sound", "arguments": ["snd_beep", "0"] } ] },
    { "type": "step", "actions": [ { "code": "s.txt" } ] }
  ] })");
  // The beep lasts 0.2 s = 6 steps at 30 a second.
  s.File("objects/s.txt",
         "if (sound_isplaying(snd_beep)) show_debug_message('playing') else show_debug_message('done');"
         "sound_play(snd_music); sound_play(99);");
  s.File("rooms/r0.json", R"({ "speed": 30, "instances": [ { "object": "obj_a" } ] })");
  std::string wav = s.dir / "sound.wav";
  // Has to be set before s.Log runs the game; it names the file that is read back below.
  CEnvVar file("VANTORQ_SOUND_FILE", wav.c_str());
  std::string log = s.Log("15");
  // Step k runs at (k - 1) / 30 s: the beep sounds through step 6.
  std::string states, line;
  // Keeps the first letter of each state line and skips the rest of the log, such as the error
  // that sound_play(99) reports.
  for (std::istringstream in(log); std::getline(in, line);)
    if (line == "playing" || line == "done") states += line[0];
  // Step 7 runs at 6/30 = 0.2 s, just as the beep ends, so it is the first to report 'd'.
  EXPECT_EQ(states.substr(0, 7), "ppppppd") << log;
  EXPECT_NE(log.find("Sound does not exist."), std::string::npos);
  std::string bytes = ReadText(wav);
  platform::RPcm pcm;
  ASSERT_TRUE(platform::DecodeWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm));
  EXPECT_EQ(pcm.Frames(), kRate / 2);  // 15 steps of a 30-step second
  // Volume 0.9 is stored as 8640 - 9600 = -960 hundredths of a decibel, a gain of about 0.331; the
  // tone's RMS of 0.354 becomes about 0.117.
  double expected = 0.5 * std::pow(10, (std::lround(0.9 * 9600) - 9600) / 2000.0) / std::sqrt(2.0);
  EXPECT_NEAR(Rms(pcm.samples, 0, kRate / 5).left, expected, expected * 0.03);
  // Starts 10 frames after the beep's end. The snd_music played in each step was given no data
  // file and must add nothing here.
  EXPECT_LT(Rms(pcm.samples, kRate / 5 + 10, kRate / 2).left, 1e-4);
}

}  // namespace
