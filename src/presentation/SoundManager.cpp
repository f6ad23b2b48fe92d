/*
 * Plays music, ambience and pooled one-shot effects, with volumes worked out as an asset level
 * times an option level. Start takes the pool, picks a random track and fills the ambient volume
 * list that UnShutAll later reads. The named Play methods reach PlaySoundEffect directly or
 * through PlayRandom; it borrows an object from ObjectPooler and books its timed return.
 * safeShutUpCounter is shared state: while it is above zero, new music and effects start at volume
 * zero and UpdateVolumes does nothing.
 */
#include "presentation/SoundManager.h"

#include <algorithm>
#include <string>

#include "core/VariableAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"
#include "presentation/MusicTrackSO.h"
#include "presentation/SoundEffectSO.h"
#include "services/ObjectPooler.h"

namespace game {

namespace {
// An option that is not set counts as 1, so an asset level of 0.5 then plays at 0.5.
float Setting(const FloatVariableRangeSO* v) { return v ? v->Value : 1.f; }
}  // namespace

void SoundManager::Bind() {
  using SM = SoundManager;
  engine::RegisterType<SM, engine::Component>("SoundManager")
      .Field("audioSourceID", &SM::audioSourceID)
      .Field("op", &SM::op)
      .Field("musicVolume", &SM::musicVolume)
      .Field("sfxVolume", &SM::sfxVolume)
      .Field("ambientVolume", &SM::ambientVolume)
      .Field("musicTracks", &SM::musicTracks)
      .Field("ambientSources", &SM::ambientSources)
      .Field("ambientSourceVolumes", &SM::ambientSourceVolumes)
      .Field("ambientPlayerVolume", &SM::ambientPlayerVolume)  // 0..1, times the ambient option
      .Field("ambientSoundsVolume", &SM::ambientSoundsVolume)  // 0..1, times the ambient option
      .Field("musicPlayer", &SM::musicPlayer)
      .Field("ambientPlayer", &SM::ambientPlayer)
      .Field("prevAmbientVolume", &SM::prevAmbientVolume)
      .Field("landings", &SM::landings)
      .Field("onHitBody", &SM::onHitBody)
      .Field("onHitShield", &SM::onHitShield)
      .Field("onHitBlock", &SM::onHitBlock)
      .Field("onGore", &SM::onGore)
      .Field("onStartUpParry", &SM::onStartUpParry)
      .Field("onParry", &SM::onParry)
      .Field("onBounce", &SM::onBounce)
      .Field("cannonBlasts", &SM::cannonBlasts)
      .Field("explosions", &SM::explosions)
      .Field("gsexplosions", &SM::gsexplosions)
      .Field("footsteps", &SM::footsteps)
      .Field("safeShutUpCounter", &SM::safeShutUpCounter)
      .Field("rangedSpawn", &SM::rangedSpawn)
      .Field("n", &SM::n)
      .Method("UpdateVolumes", &SM::UpdateVolumes)
      .Method("ShutUpAll", &SM::ShutUpAll)
      .Method("UnShutAll", &SM::UnShutAll)
      .Method("PlayOnHitBody", &SM::PlayOnHitBody)
      .Method("PlayOnHitShield", &SM::PlayOnHitShield)
      .Method("PlayOnHitBlock", &SM::PlayOnHitBlock)
      .Method("PlayOnCannonBlasts", &SM::PlayOnCannonBlasts)
      .Method("PlayOnGore", &SM::PlayOnGore)
      .Method("PlayOnStartUpParry", &SM::PlayOnStartUpParry)
      .Method("PlayOnBounce", &SM::PlayOnBounce)
      .Method("PlayOnParry", &SM::PlayOnParry)
      .Method("PlayLandings", &SM::PlayLandings)
      .Method("PlayExplosions", &SM::PlayExplosions)
      .Method("PlayGSExplosions", &SM::PlayGSExplosions)
      .Method("PlayFootSteps", &SM::PlayFootSteps)
      .Method("PlayRangedSpawn", &SM::PlayRangedSpawn);
}

void SoundManager::Awake() {
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
  // Fighter code reaches the sounds through the FighterSounds interface, so the newest manager
  // must be registered there as well as in Instance.
  FighterSounds::MakeCurrent(this);
}

void SoundManager::OnDestroy() {
  // An older manager destroyed after a newer one took over must leave the newer one's Instance
  // alone.
  if (Instance.get() == this) Instance = nullptr;
}

void SoundManager::Start() {
  op = ObjectPooler::Instance.get();
  if (!musicTracks.empty()) {
    // The result indexes the list directly, and n is kept because MusicLevel later looks up the
    // playing track's own volume through it.
    n = engine::Random::Range(0, int(musicTracks.size()));
    PlayMusic(musicTracks[size_t(n)]);
  }
  // Rebuilt from scratch so that entry i here belongs to ambientSources[i]; empty sources get an
  // entry too, which keeps the indices aligned.
  ambientSourceVolumes.clear();
  for (auto& source : ambientSources) {
    float level = AmbientLevel();
    if (source) source->volume = level;
    ambientSourceVolumes.push_back(level);
  }
  UpdateVolumes();
}

float SoundManager::MusicLevel() const {
  // With no tracks n stays at its default 0, which the size check turns into silence instead of a
  // read past the end.
  if (n < 0 || size_t(n) >= musicTracks.size() || !musicTracks[size_t(n)]) return 0.f;
  return musicTracks[size_t(n)]->Volume * Setting(musicVolume);
}

// The ambient emitters keep the 0.5 mix factor live too, so a slider change and
// a restore after an advertisement land on the same level.
float SoundManager::AmbientLevel() const { return ambientSoundsVolume * Setting(ambientVolume); }

// Returns true only the first time an address is seen. It records the address as it answers, so
// callers test for the fault first and ask this second.
bool SoundManager::ReportOnce(const void* what) {
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return false;
  reported_.push_back(what);
  return true;
}

void SoundManager::PlayMusic(MusicTrackSO* track) {
  if (!track || !musicPlayer) return;
  if (!track->musicTrack && ReportOnce(track))
    engine::Log("SoundManager: music track '" + track->name + "' has no clip");
  // A track started during silence still runs, at volume zero, so UnShutAll only has to raise the
  // level. Otherwise a track at 0.8 with the option at 0.5 plays at 0.4.
  musicPlayer->volume = safeShutUpCounter > 0 ? 0.f : track->Volume * Setting(musicVolume);
  musicPlayer->pitch = track->Pitch;
  musicPlayer->clip = track->musicTrack;
  musicPlayer->loop = true;
  if (track->musicTrack) musicPlayer->Play();
}

void SoundManager::UpdateVolumes() {
  if (safeShutUpCounter > 0) return;  // silenced: the restore re-applies the levels
  if (musicPlayer) musicPlayer->volume = MusicLevel();
  for (auto& source : ambientSources)
    if (source) source->volume = AmbientLevel();
  if (ambientPlayer) ambientPlayer->volume = ambientPlayerVolume * Setting(ambientVolume);
}

void SoundManager::PlaySoundEffect(SoundEffectSO* soundEffect, engine::Vector3 playPos) {
  if (!soundEffect) return;
  // Checked before the pool is touched, so an effect without samples never takes an object out.
  if (!soundEffect->audioClip || soundEffect->audioClip->sampleCount() == 0) {
    if (ReportOnce(soundEffect))
      engine::Log("SoundManager: sound effect '" + soundEffect->name + "' has no playable clip; it stays silent");
    return;
  }
  // An effect may be asked for before Start has filled op, so the pool is looked up again here.
  if (!op) op = ObjectPooler::Instance.get();
  if (!op || !audioSourceID || !audioSourceID->Prefab) {
    if (ReportOnce(this)) engine::Log("SoundManager: no pool or audio-source template; effects stay silent");
    return;
  }
  engine::GameObject* go = op->SpawnFromPool(audioSourceID->Prefab, playPos, engine::Quaternion(1, 0, 0, 0));
  if (!go) return;
  auto* source = go->GetComponent<engine::AudioSource>();
  if (!source) {
    if (ReportOnce(audioSourceID))
      engine::Log("SoundManager: audio-source template '" + audioSourceID->name + "' has no AudioSource");
    // Handed back at once, since the timed return below is never reached on this path.
    op->ReturnToPool(go, audioSourceID->Prefab);
    return;
  }
  // The pooled source still carries the settings of its last use, so it is stopped and each
  // setting used here is written again before Play.
  source->Stop();
  // An effect begun during silence stays silent to its end, because UnShutAll does not touch
  // pooled sources.
  source->volume = safeShutUpCounter > 0 ? 0.f : soundEffect->Volume * Setting(sfxVolume);
  source->pitch = soundEffect->Pitch;
  source->clip = soundEffect->audioClip;
  source->loop = false;
  source->time = soundEffect->customStartTime;
  source->Play();
  // The return deactivates the object whether or not the clip has finished: with playTime at 1, a
  // three-second clip is cut after one second.
  op->ReturnToPoolWithTime(go, audioSourceID->Prefab, soundEffect->playTime);
}

void SoundManager::PlayRandom(const std::vector<SoundEffectSO*>& variants, const char* kind, engine::Vector3 pos) {
  if (variants.empty()) {
    // The list's own address is the key, so each kind is reported separately; callers must pass
    // the member list, not a temporary copy.
    if (ReportOnce(&variants)) engine::Log(std::string("SoundManager: no '") + kind + "' sound effects are set");
    return;
  }
  PlaySoundEffect(variants[size_t(engine::Random::Range(0, int(variants.size())))], pos);
}

// The text only names the list in the log. Kinds with a single effect skip PlayRandom, and an
// unset one is silent without a log line.
void SoundManager::PlayOnHitBody(engine::Vector3 pos) { PlayRandom(onHitBody, "onHitBody", pos); }
void SoundManager::PlayOnHitShield(engine::Vector3 pos) { PlayRandom(onHitShield, "onHitShield", pos); }
void SoundManager::PlayOnHitBlock(engine::Vector3 pos) { PlayRandom(onHitBlock, "onHitBlock", pos); }
void SoundManager::PlayOnCannonBlasts(engine::Vector3 pos) { PlayRandom(cannonBlasts, "cannonBlasts", pos); }
void SoundManager::PlayOnGore(engine::Vector3 pos) { PlayRandom(onGore, "onGore", pos); }
void SoundManager::PlayOnStartUpParry(engine::Vector3 pos) { PlaySoundEffect(onStartUpParry, pos); }
void SoundManager::PlayOnBounce(engine::Vector3 pos) { PlaySoundEffect(onBounce, pos); }
void SoundManager::PlayOnParry(engine::Vector3 pos) { PlaySoundEffect(onParry, pos); }
void SoundManager::PlayLandings(engine::Vector3 pos) { PlayRandom(landings, "landings", pos); }
void SoundManager::PlayExplosions(engine::Vector3 pos) { PlayRandom(explosions, "explosions", pos); }
void SoundManager::PlayGSExplosions(engine::Vector3 pos) { PlayRandom(gsexplosions, "gsexplosions", pos); }
void SoundManager::PlayFootSteps(engine::Vector3 pos) { PlayRandom(footsteps, "footsteps", pos); }
void SoundManager::PlayRangedSpawn(engine::Vector3 pos) { PlaySoundEffect(rangedSpawn, pos); }

void SoundManager::ShutUpAll() {
  // Taken on the first request only and computed from the settings, not read from the player: 0.3
  // times an option of 0.5 stores 0.15 for UnShutAll.
  if (safeShutUpCounter == 0) prevAmbientVolume = ambientPlayerVolume * Setting(ambientVolume);
  ++safeShutUpCounter;
  if (ambientPlayer) ambientPlayer->volume = 0.f;
  if (musicPlayer) musicPlayer->volume = 0.f;
  for (auto& source : ambientSources)
    if (source) source->volume = 0.f;
}

void SoundManager::UnShutAll() {
  // Without a preceding ShutUpAll, prevAmbientVolume may still be 0, and applying it would mute
  // the ambient player.
  if (safeShutUpCounter == 0) return;
  safeShutUpCounter = 0;
  if (musicPlayer) musicPlayer->volume = MusicLevel();
  if (ambientPlayer) ambientPlayer->volume = prevAmbientVolume;
  // Both lists are registered fields and may differ in length, so the loop stops at the shorter
  // one.
  for (size_t i = 0; i < ambientSources.size() && i < ambientSourceVolumes.size(); ++i)
    if (ambientSources[i]) ambientSources[i]->volume = ambientSourceVolumes[i];
}

void SoundManager::AddAmbientSource(engine::AudioSource* source) {
  if (!source) return;
  // A source already listed is ignored, so calling this twice is harmless.
  for (auto& s : ambientSources)
    if (s.get() == source) return;
  ambientSources.emplace_back(source);
  // Pushed together with the source to keep the two lists index for index.
  ambientSourceVolumes.push_back(source->volume);
}

}  // namespace game
