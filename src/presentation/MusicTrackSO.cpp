/*
 * Registers the music track asset under its type and field names, so that reflection can reach its
 * settings and clip; AudioClip.h supplies the type the header only declares.
 */
#include "presentation/MusicTrackSO.h"

#include "platform/audio/AudioClip.h"
#include "platform/reflect/Field.h"

namespace game {

void MusicTrackSO::Bind() {
  engine::RegisterType<MusicTrackSO, engine::DataAsset>("MusicTrackSO")
      .Field("UseDescription", &MusicTrackSO::UseDescription)
      .Field("Description", &MusicTrackSO::Description)
      .Field("Volume", &MusicTrackSO::Volume)  // 0..1, times the music option
      .Field("Pitch", &MusicTrackSO::Pitch)
      .Field("musicTrack", &MusicTrackSO::musicTrack);
}

}  // namespace game
