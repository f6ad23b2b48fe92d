// The scene's sound: looping music, the ambient bed, and one-shot effects at
// world positions on pooled audio objects, each kind with random variants.
// Every level is an asset's own level times one of the three volume options.
// Silenced while an advertisement shows.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "services/ObjectPooler.h"

namespace game {

class FloatVariableRangeSO;
class GameObjectSO;
class MusicTrackSO;
class SoundEffectSO;

class SoundManager : public engine::Component, public FighterSounds {
 public:
  static void Bind();
  static inline engine::Ptr<SoundManager> Instance;

  GameObjectSO* audioSourceID = nullptr;
  engine::Ptr<ObjectPooler> op;
  FloatVariableRangeSO* musicVolume = nullptr;
  FloatVariableRangeSO* sfxVolume = nullptr;
  FloatVariableRangeSO* ambientVolume = nullptr;
  std::vector<MusicTrackSO*> musicTracks;
  std::vector<engine::Ptr<engine::AudioSource>> ambientSources;
  std::vector<float> ambientSourceVolumes;
  float ambientPlayerVolume = 0.3f;
  float ambientSoundsVolume = 0.5f;
  engine::Ptr<engine::AudioSource> musicPlayer;
  engine::Ptr<engine::AudioSource> ambientPlayer;
  float prevAmbientVolume = 0.f;
  std::vector<SoundEffectSO*> landings;
  std::vector<SoundEffectSO*> onHitBody;
  std::vector<SoundEffectSO*> onHitShield;
  std::vector<SoundEffectSO*> onHitBlock;
  std::vector<SoundEffectSO*> onGore;
  SoundEffectSO* onStartUpParry = nullptr;
  SoundEffectSO* onParry = nullptr;
  SoundEffectSO* onBounce = nullptr;
  std::vector<SoundEffectSO*> cannonBlasts;
  std::vector<SoundEffectSO*> explosions;
  std::vector<SoundEffectSO*> gsexplosions;
  std::vector<SoundEffectSO*> footsteps;
  int safeShutUpCounter = 0;
  SoundEffectSO* rangedSpawn = nullptr;
  int n = 0;

  /// The newest manager wins.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlaySoundEffect(SoundEffectSO* soundEffect, engine::Vector3 playPos);
  void PlayOnHitBody(engine::Vector3 pos) override;
  void PlayOnHitShield(engine::Vector3 pos) override;
  void PlayOnHitBlock(engine::Vector3 pos) override;
  void PlayOnCannonBlasts(engine::Vector3 pos);
  void PlayOnGore(engine::Vector3 pos) override;
  void PlayOnStartUpParry(engine::Vector3 pos);
  void PlayOnBounce(engine::Vector3 pos);
  void PlayOnParry(engine::Vector3 pos) override;
  void PlayLandings(engine::Vector3 pos);
  void PlayExplosions(engine::Vector3 pos);
  void PlayGSExplosions(engine::Vector3 pos);
  void PlayFootSteps(engine::Vector3 pos);
  void PlayRangedSpawn(engine::Vector3 pos) override;

  void PlayMusic(MusicTrackSO* track);
  /// Re-reads the volume options (the options screen calls it on every slider change).
  void UpdateVolumes();
  /// Silences music, ambience and new effects; requests stack until one restore.
  void ShutUpAll();
  void UnShutAll();
  void AddAmbientSource(engine::AudioSource* source);

 private:
  void PlayRandom(const std::vector<SoundEffectSO*>& variants, const char* kind, engine::Vector3 pos);
  float MusicLevel() const;
  float AmbientLevel() const;
  // Bad content is reported once per asset or kind, not once per hit.
  std::vector<const void*> reported_;
  bool ReportOnce(const void* what);
};

}  // namespace game
