/*
 * Registers the receiver's methods under the names that clip events call, and the recording hook
 * beneath its base type, for all the animation tests to share.
 */
#include "AnimTestSupport.h"

namespace anim_test {

void RegisterTestTypes() {
  using namespace engine;
  RegisterType<EventReceiver, Component>("AnimTestEventReceiver")
      .Method("Ping", &EventReceiver::Ping)
      .Method("PingInt", &EventReceiver::PingInt)
      .Method("PingFloat", &EventReceiver::PingFloat)
      .Method("PingVector", &EventReceiver::PingVector);
  RegisterType<StateMachineBehaviour, Object>("StateMachineBehaviour");
  RegisterType<RecordingHook, StateMachineBehaviour>("AnimTestRecordingHook");
}

}  // namespace anim_test
