/*
 * Checks the components that decide how things look: particle effects, the walking pose of
 * figures, mesh materials and a figure's hair and skin. The first tests build objects in code and
 * step the world by hand at 60 frames a second, reading the component state after each stretch.
 * The others register the components, load scene text through the loader and compare the resulting
 * fields, or expect a SceneError that names the bad field. Registration has to come before
 * loading, since the loader looks component types up in the registry.
 */
#include "platform/look.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_registry.h"
#include "platform/animator.h"
#include "platform/scene_data.h"
#include "platform/world.h"

using namespace engine;

namespace {

TEST(ParticleEffectLook, RestartsEachTimeItIsShownAndEndsAfterItsDuration) {
  World w;
  Object& fx = w.CreateObject("Effect");
  // The object is already active, so adding the component starts the effect at once and plays() is
  // 1 without a Play() call.
  auto& e = fx.AddComponent<ParticleEffect>();
  e.duration = 1.0f;
  w.RunFrames(30);
  EXPECT_EQ(e.plays(), 1);
  EXPECT_NEAR(e.elapsed(), 0.5, 1e-6);
  EXPECT_TRUE(e.playing());
  // 61 frames in all, one more than the duration of 60, so rounding at the exact end does not
  // decide the result.
  w.RunFrames(31);
  EXPECT_FALSE(e.playing());  // one second has passed

  // Hide and show again (a shop button's purchase effect): it starts over from its first particle.
  fx.SetActive(false);
  w.RunFrames(5);
  fx.SetActive(true);
  // Read without a step in between: showing the object restarts the effect by itself, not on the
  // next frame.
  EXPECT_EQ(e.plays(), 2);
  EXPECT_NEAR(e.elapsed(), 0.0, 1e-6);
  EXPECT_TRUE(e.playing());

  // One that does not play on its own waits for Play().
  Object& quiet = w.CreateObject("Quiet");
  // Hidden before the component is added, so playOnEnable can be switched off before the effect is
  // first enabled.
  quiet.SetActive(false);
  auto& q = quiet.AddComponent<ParticleEffect>();
  q.playOnEnable = false;
  quiet.SetActive(true);
  w.Step();
  EXPECT_FALSE(q.playing());
  // A negative elapsed time marks an effect that has not started. 0 would mean it has just begun.
  EXPECT_LT(q.elapsed(), 0);
  q.Play();
  EXPECT_TRUE(q.playing());
}

TEST(FigureLookPose, FollowsTheAnimatorOrTheRealSpeed) {
  World w;
  Object& player = w.CreateObject("Player");
  auto& anim = player.AddComponent<Animator>();
  auto& fig = player.AddComponent<FigureLook>();
  w.Step();
  EXPECT_FLOAT_EQ(fig.walk, 0.0f);
  // The phase is compared over time instead of with a fixed number, since a figure need not start
  // at 0.
  float still = fig.walkPhase;
  w.RunFrames(10);
  EXPECT_FLOAT_EQ(fig.walkPhase, still);  // standing: no stepping in place

  // With an Animator on the object, the stride comes from its run parameter although the player
  // never moves here, and the hand pose comes from the chip parameter.
  anim.SetFloat("PlayerRunValue", 1.0f);
  anim.SetInteger("HasChipHand", 1);
  w.Step();
  EXPECT_FLOAT_EQ(fig.walk, 1.0f);
  EXPECT_TRUE(fig.holding);
  float p0 = fig.walkPhase;
  w.Step();
  EXPECT_GT(fig.walkPhase, p0);

  // A walker with no speed parameter strides as fast as it really moves: 2 m/s of 4 is half.
  Object& walker = w.CreateObject("Walker");
  auto& wf = walker.AddComponent<FigureLook>();
  w.Step();
  for (int i = 0; i < 5; ++i) {
    // 2/60 m per step at 60 steps a second is 2 m/s.
    walker.SetPosition(walker.position() + Vec3(2.0f / 60.0f, 0, 0));
    w.Step();
  }
  EXPECT_NEAR(wf.walk, 0.5f, 1e-3f);
}

TEST(LookSceneData, MeshRenderersAndEffectsLoadAndBadValuesAreRefused) {
  World w;
  SceneRegistry registry;
  RegisterAllComponents(registry);
  SceneLoader loader(w, registry);
  // Card gives a material list, Floor puts its texture straight on the renderer, and Wall mixes a
  // slot with world tiling and one without.
  loader.LoadString(R"({"objects": [
    {"name": "Card", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [0.6, 0.02, 0.9],
      "materials": [{"texture": "cards_red", "mainTextureScale": [0.2, 0.33], "mainTextureOffset": [0.4, 0]},
                    {"color": "#FFFFFF"}, {"color": "#2040A0", "alpha": 0.5}]}}]},
    {"name": "Floor", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "texture": "carpet",
      "mainTextureScale": [30, 30], "castShadow": false}}]},
    {"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box",
      "materials": [{"texture": "wood"}, {"texture": "wainscot", "worldTile": [2, 4]}]}}]},
    {"name": "Fx", "components": [{"type": "ParticleEffect", "fields": {"kind": "Confetti", "count": 60, "loop": true}}]}
  ]})",
                    "looks.json");
  auto* card = w.Find("Card")->GetComponent<MeshRenderer>();
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->materials.size(), 3u);
  EXPECT_EQ(card->materials[0].texture, "cards_red");
  EXPECT_EQ(card->materials[0].mainTextureOffset, Vec2(0.4f, 0));
  // The colour text carries no transparency, so alpha is a field of its own beside it.
  EXPECT_FLOAT_EQ(card->materials[2].alpha, 0.5f);
  auto* floor = w.Find("Floor")->GetComponent<MeshRenderer>();
  EXPECT_EQ(floor->mesh, MeshKind::Plane);
  EXPECT_EQ(floor->slot(2)->texture, "carpet");  // one material covers every slot
  EXPECT_FALSE(floor->castShadow);
  auto* wall = w.Find("Wall")->GetComponent<MeshRenderer>();
  // Zero is the value of a worldTile that was left out. The bad cases below show that a zero
  // written into the data is refused.
  EXPECT_EQ(wall->slot(0)->worldTile, Vec2(0.0f));  // the mesh's own coordinates
  EXPECT_EQ(wall->slot(1)->worldTile, Vec2(2.0f, 4.0f));
  auto* fx = w.Find("Fx")->GetComponent<ParticleEffect>();
  EXPECT_EQ(fx->kind, ParticleEffect::Kind::Confetti);
  EXPECT_TRUE(fx->loop);

  // Each text has one fault: an unknown mesh, a negative count, a zero duration, a misspelt field,
  // and tile sizes that are not above 0, both on the renderer and inside a material.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Teapot"}}]}]})",
       "mesh"},
      {R"({"objects": [{"name": "A", "components": [{"type": "ParticleEffect", "fields": {"count": -4}}]}]})",
       "count"},
      {R"({"objects": [{"name": "A", "components": [{"type": "ParticleEffect", "fields": {"duration": 0}}]}]})",
       "duration"},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"colour": "#FFF"}}]}]})",
       "colour"},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"worldTile": [2, 0]}}]}]})",
       "worldTile"},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"worldTile": [-1, -1]}]}}]}]})",
       "worldTile"},
  };
  for (const auto& [text, field] : bad) {
    try {
      // Loading has to throw. If it returns, the next line records the failure and the loop goes
      // on to the remaining cases.
      loader.LoadString(text, "bad.json");
      ADD_FAILURE() << "loaded " << text;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
      // The source name passed to the loader must be in the message too, so that a bad scene can
      // be traced to its file.
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
  }
}

TEST(FigureLookSceneData, HairAndSkinLeftOutArePickedPerFigureAndWhatIsGivenIsKept) {
  World w;
  SceneRegistry registry;
  RegisterAllComponents(registry);
  SceneLoader loader(w, registry);
  std::string objects = R"({"name": "Given", "components": [{"type": "FigureLook", "fields": {
      "hairStyle": "Bun", "hairColor": "#FF0000", "skinColor": "#00FF00", "shoeColor": "#0000FF"}}]})";
  // Each guest brings its own leading comma, which keeps the list valid after the first object.
  for (int i = 0; i < 16; ++i)
    objects += R"(, {"name": "Guest )" + std::to_string(i) + R"(", "components": [{"type": "FigureLook"}]})";
  loader.LoadString(R"({"objects": [)" + objects + "]}", "crowd.json");
  auto* given = w.Find("Given")->GetComponent<FigureLook>();
  EXPECT_EQ(given->hairStyle, FigureLook::Hair::Bun);
  // Two hex digits per channel, scaled to 0..1: FF gives 1 and 00 gives 0. The fourth value,
  // alpha, is filled in as 1.
  EXPECT_EQ(given->hairColor, Vec4(1, 0, 0, 1));
  EXPECT_EQ(given->skinColor, Vec4(0, 1, 0, 1));
  EXPECT_EQ(given->shoeColor, Vec4(0, 0, 1, 1));
  std::set<int> styles;
  std::set<float> hairs, skins;
  for (int i = 0; i < 16; ++i) {
    auto* f = w.Find("Guest " + std::to_string(i))->GetComponent<FigureLook>();
    // Auto is only a request to pick. After loading, a concrete style has taken its place.
    EXPECT_NE(f->hairStyle, FigureLook::Hair::Auto);
    styles.insert(static_cast<int>(f->hairStyle));
    // Comparing the red channel alone is enough to tell colours apart here. Two that share it
    // count as one, so the set can only undercount.
    hairs.insert(f->hairColor.x);
    skins.insert(f->skinColor.x);
  }
  // A crowd of one template is not a crowd of twins.
  EXPECT_GE(styles.size(), 4u);
  EXPECT_GE(hairs.size(), 3u);
  EXPECT_GE(skins.size(), 3u);

  // Built in code, a figure keeps the colours it was made with.
  Object& coded = w.CreateObject("Coded");
  auto& c = coded.AddComponent<FigureLook>();
  // No loader was involved, so nothing is picked and the values equal those of a default figure.
  // Picking belongs to loading scene data.
  EXPECT_EQ(c.hairColor, FigureLook{}.hairColor);
  EXPECT_EQ(c.skinColor, FigureLook{}.skinColor);

  try {
    loader.LoadString(
        R"({"objects": [{"name": "A", "components": [{"type": "FigureLook", "fields": {"hairStyle": "Mohican"}}]}]})",
        "bad.json");
    ADD_FAILURE() << "an unknown hair style loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("hairStyle"), std::string::npos) << e.what();
    // The message must also offer a style that would be accepted, not just name the field.
    EXPECT_NE(std::string(e.what()).find("Bun"), std::string::npos) << e.what();
  }
}

}  // namespace
