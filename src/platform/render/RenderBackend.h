// What the render service hands its back end each frame (internal to the renderer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PostProcessing.h"

namespace engine {

class Mesh;
class Material;
class ParticleSystem;
class TrailRenderer;
struct DecalInstance;
struct PixelImage;

struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  Matrix4x4 model;
  bool receiveShadows;
};

/// A live decal and how far it has faded (1 opaque, toward 0 at the end of its life).
struct DecalDraw {
  const DecalInstance* decal;
  float opacity;
};

struct TextItem {
  std::string text;
  Vector2 position;
  float pixelHeight;
  Color color;
};

/// Post effects resolved from the live volume: only active effects are on.
struct PostSettings {
  bool any = false;
  bool colorAdjustments = false;
  float exposure = 0, contrast = 0, saturation = 0;
  Color colorFilter{1, 1, 1, 1};
  Tonemapping::Mode tonemap = Tonemapping::Mode::None;
  bool vignette = false;
  float vignetteIntensity = 0, vignetteSmoothness = 0;
  Color vignetteColor{0, 0, 0, 1};
  bool depthOfField = false;
  float dofStart = 0, dofEnd = 0, dofRadius = 0;
  bool liftGammaGain = false;
  Vector4 lift{1, 1, 1, 0}, gamma{1, 1, 1, 0}, gain{1, 1, 1, 0};
};

struct FrameData {
  int width = 0, height = 0;
  bool hasCamera = false;
  Matrix4x4 view{1.f}, projection{1.f};
  Vector3 cameraPosition{0};
  Vector3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
  float nearPlane = 0.3f, farPlane = 1000.f;
  Color clearColor{0, 0, 0, 1};
  bool sky = false;  ///< draw the sky gradient behind everything
  Color skyZenith, skyHorizon;

  bool hasLight = false;
  Vector3 lightDirection{0, -1, 0};  ///< the way the light travels
  Color lightColor{0, 0, 0, 1};      ///< colour times intensity
  bool shadows = false, softShadows = false;
  float shadowStrength = 1, shadowBias = 0.002f;
  int shadowMapSize = 1024;
  Matrix4x4 lightViewProjection{1.f};

  Color ambientSky, ambientGround;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 1;

  std::vector<DrawItem> opaque;   ///< inside the view
  std::vector<DrawItem> casters;  ///< drawn into the shadow map
  std::vector<const ParticleSystem*> particles;
  std::vector<DecalDraw> decals;  ///< live ones inside the view
  std::vector<const TrailRenderer*> trails;
  float time = 0;  ///< scaled seconds, what trail samples are aged against
  PostSettings post;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool drawing() const = 0;
  virtual void RenderScene(const FrameData& frame) = 0;
  virtual void RenderPost(const FrameData& frame, const std::vector<TextItem>& text) = 0;
  /// Reads the window's back buffer (the final frame) into `out`.
  virtual bool ReadPixels(PixelImage& out) = 0;
};

/// Keeps nothing and draws nothing: the renderer state lives in the components.
class NullRenderBackend final : public RenderBackend {
 public:
  bool drawing() const override { return false; }
  void RenderScene(const FrameData&) override {}
  void RenderPost(const FrameData&, const std::vector<TextItem>&) override {}
  bool ReadPixels(PixelImage&) override { return false; }
};

/// The OpenGL 3.3 back end; null (with a log line) when GL cannot be set up.
std::unique_ptr<RenderBackend> CreateGLBackend(std::string* error);

}  // namespace engine
