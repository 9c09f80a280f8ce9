// Sound resources, the game's sound and CD functions and the sound actions.
#include <sys/stat.h>

#include <filesystem>

#include "gamedata/game_data.h"
#include "gamedata/sound.h"
#include "library/library_functions.h"
#include "platform/run_environment.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "sound/sound_functions.h"
#include "sound/sound_samples.h"
#include "testing/builtin_call.h"
#include "testing/sound_fixture.h"
#include "testing/test_dir.h"
#include "world/action_library_sound.h"
#include "world/game_globals.h"

namespace {

using namespace sndtest;
namespace fs = std::filesystem;

// Gives each test its own empty game data and points the temporary folder at the test's directory,
// so that files made for the player can be counted there.
class SoundResource : public CSoundTest {
 protected:
  CTestDir dir;
  CGameData data;
  std::string oldTemp;

  // The base class sets up the sound system first. The old folder is saved before it is replaced,
  // so that TearDown can put it back.
  void SetUp() override {
    CSoundTest::SetUp();
    oldTemp = Shell().tempFolder;
    Shell().tempFolder = dir.Path();
    SetGameData(&data);
  }
  void TearDown() override {
    // Detached here because data is a member and is destroyed after TearDown. The global pointer
    // must not outlive it.
    SetGameData(nullptr);
    Shell().tempFolder = oldTemp;
    CSoundTest::TearDown();
  }

  CSound* Add(int kind, std::vector<uint8_t> bytes, const std::string& type = ".wav") {
    auto s = std::make_unique<CSound>();
    s->kind = kind;
    s->fileType = type;
    // Has to be read before the bytes are moved away on the next line.
    s->hasData = !bytes.empty();
    s->data = std::move(bytes);
    // The game data takes ownership in the next step. The raw pointer stays usable until that
    // sound is deleted.
    CSound* raw = s.get();
    data.sounds.Add(std::move(s), "snd" + std::to_string(data.sounds.Count()));
    return raw;
  }

  // Looks the name up in the sound and CD tables and runs it as a script call would, giving back
  // the value and the error text.
  static RCallResult Call(const char* name, const std::vector<RValue>& args) {
    return CallBuiltin({SoundFunctions(), CDFunctions()}, name, args);
  }

  // Lists the whole directory, so files a test writes into dir itself are counted as well.
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir.Path())) files.push_back(e.path());
    return files;
  }
};

TEST_F(SoundResource, PreparingAppliesTheStoredEffectsVolumeAndPan) {
  CSound* s = Add(0, ToneWave(1000, 0.2, 0.5));
  s->volume = 0.5;
  s->pan = -0.25;
  s->effects = kEffectEcho | kEffectGargle;
  PrepareSoundSample(*s);
  ASSERT_GE(s->sample, 0);
  EXPECT_EQ(s->kind, 0);
  EXPECT_TRUE(s->hasData);  // kept for preparing again
  // Volume maps linearly onto -9600 to 0, so 0.5 gives -4800. Pan is scaled by 10000, so -0.25
  // gives -2500.
  EXPECT_EQ(SoundSystem().VolumeOf(s->sample), -4800);
  EXPECT_EQ(SoundSystem().PanOf(s->sample), -2500);
  EXPECT_EQ(SoundSystem().EffectsOf(s->sample), kEffectEcho | kEffectGargle);
  // Data of kind 0 that the mixer accepts is played from memory and needs no file.
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SoundResource, DataTheMixerCannotPlayGoesToThePlayerThroughATemporaryFile) {
  // An empty MP3 tag: the mixer cannot take it as a wave, which forces the way through the player.
  std::vector<uint8_t> notWave = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  CSound* s = Add(0, notWave, ".mp3");
  PrepareSoundSample(*s);
  EXPECT_EQ(s->kind, 3);
  // The bytes now live only in the temporary file, so preparing the sound again depends on that
  // file and its stored path.
  EXPECT_FALSE(s->hasData);
  EXPECT_TRUE(s->data.empty());
  ASSERT_GE(s->sample, 0);
  EXPECT_EQ(SoundSystem().RowKind(s->sample), 3);
  auto files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].string(), s->tempFile);
  // The extension comes from the sound's file type.
  EXPECT_EQ(files[0].extension(), ".mp3");
  EXPECT_EQ(files[0].filename().string()[0], 'a');
  EXPECT_EQ(ReadText(s->tempFile), std::string(notWave.begin(), notWave.end()));

  // A wave stored as kind 3 plays through the player from its file; after a
  // discard it is prepared again from the same file.
  CSound* player = Add(3, ToneWave(1000, 0.5, 0.5));
  // Nothing has prepared this sound yet, so playing it does so on the way. Its index is 1, behind
  // the MP3 sound.
  ASSERT_EQ(Call("sound_play", {1.0}).error, "");
  EXPECT_NEAR(Rms(Render(4410), 0, 4410).left, 0.3535, 0.01);
  DiscardSoundSample(*player);
  EXPECT_EQ(player->sample, -1);
  // SoundSample prepares a sound that has no sample, so after the discard it returns a usable id
  // again.
  EXPECT_GE(SoundSample(*player), 0);
  // One file for each of the two sounds. A third would mean that preparing again had written a new
  // copy.
  EXPECT_EQ(TempFiles().size(), 2u);
  SoundSystem().Play(player->sample, false);
  EXPECT_TRUE(SoundSystem().IsPlaying(player->sample));
}

TEST_F(SoundResource, SoundsWithoutDataOrKindHaveNoSample) {
  CSound* noKind = Add(-1, ToneWave(1000, 0.2, 0.5));
  // Empty bytes leave hasData false, so there is nothing to prepare from.
  CSound* noData = Add(0, {});
  EXPECT_EQ(SoundSample(*noKind), -1);
  EXPECT_EQ(SoundSample(*noData), -1);
  EXPECT_EQ(Call("sound_play", {1.0}).error, "");  // nothing to play, no error
}

TEST_F(SoundResource, SamplesBelongToOneStartAndGoWithTheirSound) {
  CSound* s = Add(0, ToneWave(1000, 0.2, 0.5));
  int first = SoundSample(*s);
  ASSERT_GE(first, 0);
  // A new start empties the table: the sound prepares a new sample.
  SoundSystem().Start(platform::CreateNullAudio());
  EXPECT_FALSE(SoundSystem().RowUsed(first));
  // The emptied table hands out the same number again. The sound's stored id now points at a row
  // that belongs to someone else.
  int other = SoundSystem().CreateFromMemory(ToneWave(500, 0.1, 0.5), 0);
  EXPECT_EQ(other, first);
  // The number alone cannot show that the id is stale. The sound has to notice the new start and
  // take a fresh row without releasing the old one.
  int second = SoundSample(*s);
  EXPECT_NE(second, other);
  EXPECT_TRUE(SoundSystem().RowUsed(other));  // the stale id freed nothing
  // Deleting a sound frees its sample.
  data.sounds.Delete(0);
  // Deleting the resource releases its row too, with no separate discard.
  EXPECT_FALSE(SoundSystem().RowUsed(second));
}

TEST_F(SoundResource, LoadingFromAFileReplacesTheSound) {
  CSound* s = Add(0, ToneWave(1000, 0.2, 0.5));
  // Set away from 1 so that the reset by a successful load can be seen.
  s->volume = 0.3;
  int old = SoundSample(*s);
  EXPECT_FALSE(LoadSoundFromFile(*s, dir / "missing.wav", 1, true));
  // A failed read must leave the working sample in place, so the file has to be read before
  // anything is released.
  EXPECT_EQ(s->sample, old);  // unchanged
  auto bytes = ToneWave(200, 0.1, 0.5);
  WriteText(dir / "boom.wav", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(LoadSoundFromFile(*s, dir / "boom.wav", 1, true));
  // The new sample may get the freed row number, so a used row is fine as long as it no longer
  // holds the old kind 0 sound.
  EXPECT_FALSE(SoundSystem().RowUsed(old) && SoundSystem().RowKind(old) == 0);
  EXPECT_EQ(s->kind, 1);
  EXPECT_EQ(s->fileName, "boom.wav");
  EXPECT_EQ(s->fileType, ".wav");
  EXPECT_EQ(s->volume, 1.0);
  EXPECT_EQ(s->data, bytes);
  ASSERT_GE(s->sample, 0);  // preloaded
  EXPECT_EQ(SoundSystem().RowKind(s->sample), 1);
}

TEST_F(SoundResource, FunctionsReportMissingSoundsAndSetTheirSamples) {
  // Sound 0 is an ordinary one and sound 1 has kind 2, the 3D kind. The position calls further
  // down need both.
  Add(0, ToneWave(1000, 0.2, 0.5));
  Add(2, ToneWave(1000, 0.2, 0.5));
  // Index 7 does not exist. The same four arguments serve for all these names, so the check is
  // about the missing sound and not about the values.
  for (const char* name : {"sound_play", "sound_loop", "sound_stop", "sound_volume", "sound_fade", "sound_pan",
                           "sound_effect_set", "sound_effect_echo", "sound_3d_set_sound_position"})
    EXPECT_EQ(Call(name, {7.0, 1.0, 1.0, 1.0}).error, "Sound does not exist.") << name;
  // Asking about a missing sound is no error, unlike acting on one: the answer is just 0.
  RCallResult missing = Call("sound_isplaying", {7.0});
  EXPECT_EQ(missing.error, "");
  EXPECT_EQ(missing.value.real, 0);

  Call("sound_loop", {0.0});
  EXPECT_EQ(Call("sound_isplaying", {0.0}).value.real, 1);
  Call("sound_stop", {0.0});
  EXPECT_EQ(Call("sound_isplaying", {0.0}).value.real, 0);
  Call("sound_volume", {0.0, 0.5});
  Call("sound_pan", {0.0, 1.0});
  Call("sound_effect_set", {0.0, 64.0});
  int sample = data.sounds.Get(0)->sample;
  EXPECT_EQ(SoundSystem().VolumeOf(sample), -4800);
  EXPECT_EQ(SoundSystem().PanOf(sample), 10000);
  EXPECT_EQ(SoundSystem().EffectsOf(sample), 64);
  Call("sound_fade", {0.0, 0.0, 1000.0});
  // The fade's target is reported at once, though no audio has been rendered since the call.
  EXPECT_EQ(SoundSystem().VolumeOf(sample), -9600);
  Call("sound_global_volume", {2.0});
  EXPECT_EQ(SoundSystem().MasterVolume(), 1000);
  Call("sound_background_tempo", {0.0});
  // A tempo of 0 is raised to 0.01, so it stays above zero.
  EXPECT_DOUBLE_EQ(SoundSystem().Tempo(), 0.01);

  // The 3D functions reach only 3D sounds.
  Call("sound_3d_set_sound_position", {0.0, 5.0, 6.0, 7.0});
  // Sound 0 has kind 0, so the call leaves its position at the default and reports nothing.
  EXPECT_EQ(SoundSystem().Sound3DOf(sample).position[0], 0);
  Call("sound_3d_set_sound_position", {1.0, 5.0, 6.0, 7.0});
  Call("sound_3d_set_sound_velocity", {1.0, 1.0, 2.0, 3.0});
  Call("sound_3d_set_sound_distance", {1.0, -1.0, 50.0});
  Call("sound_3d_set_sound_cone", {1.0, 0.0, 1.0, 0.0, 90.0, 180.0, 0.5});
  RSound3D d = SoundSystem().Sound3DOf(data.sounds.Get(1)->sample);
  EXPECT_EQ(std::vector<double>(d.position, d.position + 3), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(std::vector<double>(d.velocity, d.velocity + 3), (std::vector<double>{1, 2, 3}));
  // The negative minimum given above is stored as 0.
  EXPECT_EQ(d.minDistance, 0);
  EXPECT_EQ(d.maxDistance, 50);
  EXPECT_EQ(d.coneOrientation[1], 1);
  EXPECT_EQ(d.insideAngle, 90);
  EXPECT_EQ(d.outsideAngle, 180);
  // The cone's outside volume uses a scale of 10000, so 0.5 gives -5000 and not the -4800 of the
  // ordinary volume.
  EXPECT_EQ(d.outsideVolume, -5000);

  // Effect parameters reach the chain's effect: an echo of 100 ms.
  Add(0, ClickWave(0.01));
  // The value 2 selects the echo. The chain has to exist before the next call can set its
  // parameters.
  Call("sound_effect_set", {2.0, 2.0});
  Call("sound_effect_echo", {2.0, 100.0, 0.0, 100.0, 100.0, 0.0});
  // Silences the sounds started earlier, so that the output holds only the click's echo.
  SoundSystem().StopAll();
  Call("sound_play", {2.0});
  auto out = Render(5000);
  // At full mix without feedback the click returns once at its full level, 100 ms or 4410 frames
  // later.
  EXPECT_NEAR(out[2 * 4410], 1.0f, 1e-3);
}

TEST_F(SoundResource, QueriesDiscardAndRestore) {
  CSound* s = Add(2, ToneWave(1000, 0.5, 0.5));
  // Switched off so that the preload query answers 0 for this sound, which differs from the -1 for
  // a missing one.
  s->preload = false;
  struct Query {
    const char* name;
    double existing, missing;
  };
  for (Query q : {Query{"sound_exists", 1, 0}, Query{"sound_get_kind", 2, -1}, Query{"sound_get_preload", 0, -1}}) {
    EXPECT_EQ(Call(q.name, {0.0}).value.real, q.existing) << q.name;
    // Tries the indexes on both sides of the only valid one, 0.
    for (double id : {-1.0, 1.0}) EXPECT_EQ(Call(q.name, {id}).value.real, q.missing) << q.name << " " << id;
  }
  for (const char* name : {"sound_get_name", "sound_name"}) {
    EXPECT_EQ(Call(name, {0.0}).value.Str(), "snd0");
    EXPECT_EQ(Call(name, {5.0}).value.Str(), "<undefined>");
  }
  // A discarded sound stops and is prepared again on its next use or when
  // restored; restoring a prepared sound leaves it playing.
  Call("sound_loop", {0.0});
  Call("sound_discard", {0.0});
  EXPECT_EQ(s->sample, -1);
  // Asking whether it plays gives 0 for a discarded sound.
  EXPECT_EQ(Call("sound_isplaying", {0.0}).value.real, 0);
  Call("sound_restore", {0.0});
  ASSERT_GE(s->sample, 0);
  Call("sound_loop", {0.0});
  int sample = s->sample;
  Call("sound_restore", {0.0});
  // Restoring must do nothing while a sample exists. Preparing afresh would change the id or cut
  // off the loop checked next.
  EXPECT_EQ(s->sample, sample);
  EXPECT_EQ(Call("sound_isplaying", {0.0}).value.real, 1);
  for (const char* name : {"sound_discard", "sound_restore"}) EXPECT_EQ(Call(name, {9.0}).error, "") << name;
}

TEST_F(SoundResource, AddReplaceAndDeleteFromFiles) {
  Add(0, ToneWave(1000, 0.2, 0.5));
  auto tone = ToneWave(300, 0.2, 0.5);
  WriteText(dir / "tone.wav", std::string(tone.begin(), tone.end()));

  // A file that cannot be read adds nothing: the next sound takes the index.
  // Neither does a folder or a pipe, which fail at once.
  EXPECT_EQ(Call("sound_add", {dir / "missing.wav", 0.0, 1.0}).value.real, -1);
  // Opening a pipe for reading waits until someone writes to it, and nobody does here. Such a path
  // has to be refused up front, or the test would hang.
  ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  for (const std::string& name : {dir.Path(), dir / ".", dir / "pipe.wav"}) {
    RCallResult r = Call("sound_add", {name, 0.0, 1.0});
    EXPECT_EQ(r.value.real, -1) << name;
    EXPECT_EQ(r.error, "") << name;
  }
  // Failed adds must not use up an index, or the next sound would get a number other than 1.
  EXPECT_EQ(data.sounds.Count(), 1u);
  RCallResult added = Call("sound_add", {dir / "tone.wav", 1.0, 1.0});
  EXPECT_EQ(added.error, "");
  ASSERT_EQ(added.value.real, 1);
  // The generated name ends in the sound's index.
  EXPECT_EQ(Call("sound_get_name", {1.0}).value.Str(), "__newsound1");
  CSound* s = data.sounds.Get(1);
  EXPECT_EQ(s->kind, 1);
  EXPECT_EQ(s->data, tone);
  ASSERT_GE(s->sample, 0);  // preloaded
  EXPECT_EQ(SoundSystem().RowKind(s->sample), 1);
  EXPECT_EQ(Call("sound_add", {dir / "tone.wav", 0.0, 0.0}).value.real, 2);
  // The last argument was 0, so the file's bytes are loaded but no sample is made until the first
  // play.
  EXPECT_EQ(data.sounds.Get(2)->sample, -1);  // prepared on first use
  Call("sound_play", {2.0});
  EXPECT_GE(data.sounds.Get(2)->sample, 0);

  // Replacing takes the new file, kind and preload; an unreadable file
  // leaves the sound as it was.
  RCallResult missing = Call("sound_replace", {7.0, dir / "tone.wav", 0.0, 1.0});
  // A missing sound gives an error text as well as 0. An unreadable file, tried next, gives just
  // the 0.
  EXPECT_EQ(missing.error, "Trying to replace non-existing sound.");
  EXPECT_EQ(missing.value.real, 0);
  EXPECT_EQ(Call("sound_replace", {0.0, dir / "missing.wav", 2.0, 1.0}).value.real, 0);
  // The failed call asked for kind 2, so a kind still at 0 shows that nothing was applied before
  // the file was read.
  EXPECT_EQ(data.sounds.Get(0)->kind, 0);
  EXPECT_EQ(Call("sound_replace", {0.0, dir / "tone.wav", 2.0, 0.0}).value.real, 1);
  EXPECT_EQ(data.sounds.Get(0)->kind, 2);
  EXPECT_FALSE(data.sounds.Get(0)->preload);
  EXPECT_EQ(data.sounds.Get(0)->data, tone);
  // Replacing changes the contents but keeps the name and index, so scripts can go on using both.
  EXPECT_EQ(Call("sound_get_name", {0.0}).value.Str(), "snd0");

  // Deleting stops and frees the sound; its index stays empty.
  Call("sound_loop", {1.0});
  // Copied now because s points to freed memory once the sound is deleted.
  int sample = s->sample;
  RCallResult deleted = Call("sound_delete", {1.0});
  EXPECT_EQ(deleted.error, "");
  EXPECT_EQ(deleted.value.real, 1);
  EXPECT_FALSE(SoundSystem().RowUsed(sample));
  EXPECT_EQ(Call("sound_exists", {1.0}).value.real, 0);
  EXPECT_EQ(Call("sound_get_name", {1.0}).value.Str(), "<undefined>");
  EXPECT_EQ(Call("sound_isplaying", {1.0}).value.real, 0);
  EXPECT_EQ(Call("sound_play", {1.0}).error, "Sound does not exist.");
  EXPECT_EQ(Call("sound_delete", {1.0}).error, "Trying to delete non-existing sound.");
  // The emptied index 1 is not given out again, so an old script reference to it cannot reach a
  // different sound.
  EXPECT_EQ(Call("sound_add", {dir / "tone.wav", 0.0, 0.0}).value.real, 3);
}

// The queries give 0 and the commands do nothing without an error, so a game that uses CD music
// keeps running.
TEST_F(SoundResource, CDFunctionsAnswerAsWithoutADrive) {
  for (const char* name : {"cd_present", "cd_number", "cd_playing", "cd_paused", "cd_track", "cd_length",
                           "cd_position", "cd_track_position"}) {
    RCallResult r = Call(name, {});
    EXPECT_EQ(r.value.real, 0) << name;
    EXPECT_EQ(r.error, "") << name;
  }
  EXPECT_EQ(Call("cd_track_length", {1.0}).value.real, 0);
  for (const char* name : {"cd_init", "cd_play", "cd_stop", "cd_pause", "cd_resume", "cd_set_position",
                           "cd_set_track_position", "cd_open_door", "cd_close_door"})
    EXPECT_EQ(Call(name, {0.0, 99.0}).error, "") << name;
  RCallResult mci = Call("MCI_command", {"status cdaudio media present"});
  // The result must be a string even when empty, since scripts treat it as text.
  EXPECT_TRUE(mci.value.IsString());
  EXPECT_EQ(mci.value.Str(), "");
}

TEST_F(SoundResource, SoundActionsPlayLoopTestAndStop) {
  // Actions are looked up by name in the function registry, so all three registrations have to
  // come before the first FindFunction call.
  InitCodeLayer();
  RegisterLibraryFunctions();
  RegisterSoundActionFunctions();
  Add(0, ToneWave(1000, 0.1, 0.5));
  // Calls an action the way the interpreter does: a fixed array of argument slots, the number in
  // use and a result to fill. No instances are passed, and args must not exceed kMaxArguments. An
  // unknown name fails the test and gives an untouched result.
  auto action = [](const char* name, std::vector<RValue> args) {
    RValue slots[kMaxArguments];
    for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
    RValue result;
    int32_t id = FindFunction(name);
    EXPECT_GE(id, 0) << name;
    if (id >= 0) BuiltinFunctionHandler(id)(nullptr, nullptr, int(args.size()), result, slots);
    return result;
  };
  action("action_sound", {0.0, 1.0});  // looping
  // Half a second is five times the sound's length, so only a looping sound can still be playing.
  Render(kRate / 2);
  EXPECT_EQ(action("action_if_sound", {0.0}).real, 1);
  action("action_end_sound", {0.0, 0.0});
  EXPECT_EQ(action("action_if_sound", {0.0}).real, 0);
  action("action_sound", {0.0, 0.0});  // once: over after 0.1 s
  Render(kRate / 5);
  EXPECT_EQ(action("action_if_sound", {0.0}).real, 0);
  EXPECT_EQ(action("action_cd_present", {}).real, 0);
  // Replacing keeps the kind and the preload setting.
  data.sounds.Get(0)->kind = 1;
  auto bytes = ToneWave(100, 0.1, 0.5);
  WriteText(dir / "new.wav", std::string(bytes.begin(), bytes.end()));
  // The action takes only the index and the file, so the kind has to come from the sound itself.
  // It was set to 1 above to differ from the original 0.
  EXPECT_EQ(action("action_replace_sound", {0.0, dir / "new.wav"}).real, 1);
  EXPECT_EQ(data.sounds.Get(0)->kind, 1);
  EXPECT_EQ(data.sounds.Get(0)->data, bytes);
}

}  // namespace
