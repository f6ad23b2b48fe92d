// Physics components as data files set them: fields by name, the detection
// mode by its name, and bad values reported without touching the rest.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Json.h"

using namespace engine;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, FieldsReadFromDataAndWriteBack) {
  RegisterPhysicsTypes();
  GameObject* go = Make("Fighter", Vector3(0, 0, 0));
  go->SetActive(false);
  auto* rb = go->AddComponent<Rigidbody>();
  auto* capsule = go->AddComponent<CapsuleCollider>();
  JsonContext ctx;
  ctx.file = "prefabs/fighter.json";
  EXPECT_TRUE(ReadFields(*rb, Json::parse(R"({"type": "Rigidbody", "mass": 70, "isKinematic": true,
      "constraints": 112, "collisionDetectionMode": "ContinuousDynamic"})"),
                         ctx, "Fighter/Rigidbody"));
  EXPECT_TRUE(ReadFields(*capsule, Json::parse(R"({"type": "CapsuleCollider", "isTrigger": false,
      "center": [0, 1, 0], "radius": 0.4, "height": 1.8, "direction": 1})"),
                         ctx, "Fighter/CapsuleCollider"));
  EXPECT_EQ(rb->mass, 70.f);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_TRUE(rb->freezeRotation());
  EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
  EXPECT_EQ(capsule->center, Vector3(0, 1, 0));
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);

  Json out = WriteFields(*rb, ctx);
  EXPECT_EQ(out["collisionDetectionMode"], "ContinuousDynamic");
  EXPECT_EQ(out["mass"], 70.f);

  // A wrong value is reported and leaves its field alone.
  testing_support::LogCapture log;
  EXPECT_FALSE(ReadFields(*capsule, Json::parse(R"({"radius": "wide"})"), ctx, "Fighter/CapsuleCollider"));
  EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines()[0].find("prefabs/fighter.json"), std::string::npos);

  // The body built from the data is kinematic and its capsule sits on its centre.
  go->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 5), Vector3(0, 0, -1), 10.f));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 2.5f, 5), Vector3(0, 0, -1), 10.f));
  Tick(0.5f);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
}
