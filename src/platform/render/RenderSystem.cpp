/*
 * Gathers the live render components into one FrameData per frame and passes it to the back end.
 * The constructor registers three steps in the Render phase: RenderScene fills and draws the
 * frame, RenderPost reuses that frame for effects and queued text, and ReadBack serves screenshots
 * and captures from the result. They depend on running in that order. Without a window or a
 * working OpenGL setup a null back end takes over, so the steps need no null checks.
 */
#include "platform/render/RenderSystem.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Decals.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Trails.h"
#include "platform/render/Window.h"

namespace engine {
namespace {

// The system made last. Each one remembers its predecessor and restores it when destroyed, so
// nested systems must be destroyed in reverse order.
RenderSystem* current = nullptr;

// Materials are authored in display (sRGB) colours; lighting runs in linear light.
Color ToLinear(const Color& c) {
  // Negative input is cut to 0 because a fractional power of it would be NaN. A display value of
  // 0.5 becomes about 0.22.
  auto f = [](float v) { return std::pow(std::max(v, 0.f), 2.2f); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// Six planes taken from a view-projection matrix, facing inward: a point is inside when its signed
// value is not negative for any of them.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& vp) {
    // glm stores columns, so the transpose makes m[i] row i. Each plane then states one clip
    // limit, such as w + x >= 0 for planes[0].
    Matrix4x4 m = glm::transpose(vp);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
  }
  bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      Vector3 n(p);
      // The box's reach along the plane normal. The planes are not normalised, but this scales
      // with them, so the sign of the sum stays right.
      float r = glm::dot(b.extents, glm::abs(n));
      if (glm::dot(n, b.center) + p.w + r < 0.f) return false;
    }
    // A box outside the frustum near a corner can still pass, as no single plane rejects it; that
    // costs a needless draw but never hides something visible.
    return true;
  }
};

PostSettings ResolvePost() {
  PostSettings s;
  Volume* v = Volume::active();
  // The defaults have each effect off, so no volume means no post-processing.
  if (!v) return s;
  const VolumeProfile& p = *v->profile;
  if (auto* c = p.Get<ColorAdjustments>(); c && c->active) {
    s.colorAdjustments = true;
    s.exposure = c->postExposure;
    s.contrast = c->contrast;
    s.saturation = c->saturation;
    s.colorFilter = c->colorFilter;
  }
  if (auto* t = p.Get<Tonemapping>(); t && t->active) s.tonemap = t->mode;
  if (auto* g = p.Get<Vignette>(); g && g->active) {
    s.vignette = true;
    s.vignetteIntensity = g->intensity;
    s.vignetteSmoothness = g->smoothness;
    s.vignetteColor = g->color;
  }
  if (auto* d = p.Get<DepthOfField>(); d && d->active && QualitySettings::depthOfFieldAllowed()) {
    s.depthOfField = true;
    s.dofStart = d->gaussianStart;
    s.dofEnd = d->gaussianEnd;
    s.dofRadius = d->gaussianMaxRadius;
  }
  if (auto* l = p.Get<LiftGammaGain>(); l && l->active) {
    s.liftGammaGain = true;
    s.lift = l->lift;
    s.gamma = l->gamma;
    s.gain = l->gain;
  }
  // An active Tonemapping set to None does not count as an effect by itself.
  s.any = s.colorAdjustments || s.tonemap != Tonemapping::Mode::None || s.vignette || s.depthOfField || s.liftGammaGain;
  return s;
}

}  // namespace

Color PixelImage::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return Color(0, 0, 0, 0);
  // Rows are stored one after another at 4 bytes per pixel: in an image 100 wide, pixel (3, 2)
  // starts at byte 812. The size_t casts keep the product from overflowing int.
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Returns false and logs on failure. The filesystem calls take an error code so they do not throw;
// a folder that could not be created shows up as a failed write below.
bool WritePng(const PixelImage& image, const std::filesystem::path& path) {
  if (image.empty()) {
    Log(fmt::format("{}: no frame to save", path.string()));
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Written beside the target and renamed over it, so a crash never leaves half a file.
  std::filesystem::path temp = path;
  temp += ".tmp";
  if (!stbi_write_png(temp.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Log(fmt::format("{}: could not write the screenshot", path.string()));
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Log(fmt::format("{}: could not write the screenshot ({})", path.string(), ec.message()));
    // Reuses ec, so the message must be logged before this call.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

RenderSystem::RenderSystem(Engine& engine, Window* window)
    : engine_(engine), window_(window), frame_(std::make_unique<FrameData>()), previous_(current) {
  current = this;
  if (window_) {
    // OpenGL calls act on the current context, so this has to come before the back end is created.
    window_->MakeCurrent();
    std::string error;
    backend_ = CreateGLBackend(&error);
    if (!backend_) Log(fmt::format("OpenGL renderer unavailable ({}): drawing nothing", error));
    Screen::width = window_->drawableWidth();
    Screen::height = window_->drawableHeight();
  }
  // Covers both a missing window and a failed OpenGL setup, so backend_ is set from here on.
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
  // The callbacks capture this, so the ids are kept for the destructor to unregister them.
  systems_.push_back(engine_.AddSystem(
      FramePhase::Render, [this] { RenderScene(); }, 0));
  systems_.push_back(engine_.AddSystem(
      FramePhase::Render, [this] { RenderPost(); }, 50));
  systems_.push_back(engine_.AddSystem(
      FramePhase::Render, [this] { ReadBack(); }, 990));
}

RenderSystem::~RenderSystem() {
  for (int id : systems_) engine_.RemoveSystem(id);
  // The back end's OpenGL objects belong to this window's context, which must be current while
  // they are released.
  if (window_) window_->MakeCurrent();
  backend_.reset();
  if (current == this) current = previous_;
}

RenderSystem* RenderSystem::Get() { return current; }
bool RenderSystem::drawing() const { return backend_->drawing(); }

void RenderSystem::RequestScreenshot(const std::filesystem::path& path) { screenshotRequests_.push_back(path); }

void RenderSystem::DrawScreenText(const std::string& text, Vector2 position, float pixelHeight, Color color) {
  text_.push_back({text, position, pixelHeight, color});
}

void RenderSystem::RenderScene() {
  if (window_) {
    Screen::width = window_->drawableWidth();
    Screen::height = window_->drawableHeight();
  }
  FrameData& f = *frame_;
  f.width = Screen::width;
  f.height = Screen::height;
  // The frame is reused; clearing the lists keeps their memory, so a steady scene stops allocating
  // for them.
  f.opaque.clear();
  f.casters.clear();
  f.particles.clear();
  f.decals.clear();
  f.trails.clear();
  f.time = Time::time;
  stats_ = RenderStats();
  // Marks belong to the scene they were left in: a new scene starts with a clean floor.
  if (engine_.scene() != decalScene_) {
    decalScene_ = engine_.scene();
    DecalPool::Shared().Reset(DecalPool::Shared().capacity());
  }

  Camera* cam = Camera::main();
  // With nothing to draw, only the camera flag and the renderer count are filled in, unless
  // prepareUndrawn_ asks for the full gathering.
  if (!prepareUndrawn_ && !backend_->drawing()) {
    stats_.hasCamera = cam != nullptr;
    for (Renderer* r : render_registry::List<Renderer>()) stats_.renderers += r->drawnMesh() != nullptr;
    return;
  }
  f.hasCamera = cam != nullptr;
  stats_.hasCamera = f.hasCamera;
  if (cam) {
    f.view = cam->worldToCameraMatrix();
    f.projection = cam->projectionMatrix();
    f.cameraPosition = cam->transform()->position();
    f.cameraRight = cam->transform()->right();
    f.cameraUp = cam->transform()->up();
    f.nearPlane = cam->nearClipPlane;
    f.farPlane = cam->farClipPlane;
    f.clearColor = ToLinear(cam->backgroundColor);
    f.sky = cam->clearFlags == CameraClearFlags::Skybox;
  } else {
    f.clearColor = Color::black();
    f.sky = false;
  }

  Light* light = Light::main();
  f.hasLight = light != nullptr;
  if (light) {
    f.lightDirection = math::Normalized(light->direction());
    Color c = ToLinear(light->color);
    // Intensity is applied after the conversion to linear light, so doubling it doubles the light.
    f.lightColor = {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1};
    f.shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
    f.shadowBias = light->shadowBias;
  }
  // A camera is required as well as a light, because the shadow box below is placed in front of
  // it.
  f.shadows =
      light && cam && light->shadows != LightShadows::None && QualitySettings::shadows != ShadowQuality::Disable;
  f.softShadows = f.shadows && light->shadows == LightShadows::Soft && QualitySettings::softShadowsAllowed();
  f.shadowMapSize = QualitySettings::shadowMapSize();
  f.ambientSky = ToLinear(RenderSettings::ambientSkyColor);
  f.ambientGround = ToLinear(RenderSettings::ambientGroundColor);
  f.skyZenith = ToLinear(RenderSettings::skyZenithColor);
  f.skyHorizon = ToLinear(RenderSettings::skyHorizonColor);
  f.fog = RenderSettings::fog && QualitySettings::fogAllowed();
  f.fogColor = ToLinear(RenderSettings::fogColor);
  f.fogStart = RenderSettings::fogStartDistance;
  // Keeps the end at least 0.01 beyond the start, so the fog range is never empty or reversed.
  f.fogEnd = std::max(RenderSettings::fogEndDistance, f.fogStart + 0.01f);

  // Without a camera these matrices are left from an earlier frame or still identity, so the loops
  // below test cam before using this frustum.
  Frustum view(f.projection * f.view);
  // A placeholder, since Frustum has no default constructor; it is consulted only when shadows are
  // on, after being replaced.
  Frustum shadowView(Matrix4x4(1.f));
  if (f.shadows) {
    // An orthographic box around the sphere of the view the shadows cover.
    float r = RenderSettings::shadowDistance * 0.5f;
    // With a shadowDistance of 40, r is 20 and the centre lies 20 ahead of the camera, so the
    // covered stretch runs from the camera to 40 ahead.
    Vector3 centre = f.cameraPosition + cam->transform()->forward() * r;
    Vector3 dir = f.lightDirection;
    // lookAt needs an up vector that is not parallel to the view direction, so a light pointing
    // almost straight down or up uses Z.
    Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye sits 3r back and the depth range is 6r, so the centre is halfway through it. At r =
    // 20, casters up to 60 toward the light still reach the map.
    Matrix4x4 lv = glm::lookAt(centre - dir * (r * 3.f), centre, up);
    f.lightViewProjection = glm::ortho(-r, r, -r, r, 0.f, r * 6.f) * lv;
    shadowView = Frustum(f.lightViewProjection);
  }

  for (Renderer* r : render_registry::List<Renderer>()) {
    const Mesh* mesh = r->drawnMesh();
    if (!mesh) continue;
    ++stats_.renderers;
    // Placed after the count, so stats_.renderers includes renderers with a mesh even when there
    // is no camera.
    if (!cam) continue;
    Matrix4x4 model = r->drawMatrix();
    Bounds b = r->bounds();  // a skinned part may carry authored bounds around its bone
    DrawItem item{mesh, &r->drawnMaterial(), model, r->receiveShadows};
    if (view.Intersects(b)) f.opaque.push_back(item);
    // Tested against the light's box and not the view, because an object off screen can still
    // throw a shadow into it.
    if (f.shadows && r->castShadows && shadowView.Intersects(b)) f.casters.push_back(item);
  }
  for (ParticleSystem* p : render_registry::List<ParticleSystem>()) {
    if (p->particleCount() == 0) continue;
    f.particles.push_back(p);
    stats_.particles += p->particleCount();
  }
  for (const DecalInstance& d : DecalPool::Shared().slots()) {
    const float opacity = DecalPool::Fade(d, f.time);
    if (opacity <= 0.f) continue;
    // Counts live decals, including those the view test below leaves out. The 0.02 there gives a
    // decal lying flat on a surface a box with some thickness.
    ++stats_.decals;
    if (!cam || !view.Intersects(Bounds(d.position, (glm::abs(d.axisU) + glm::abs(d.axisV)) * 2.f + Vector3(0.02f))))
      continue;
    f.decals.push_back({&d, opacity});
  }
  if (cam)
    for (TrailRenderer* t : render_registry::List<TrailRenderer>())
      if (t->SampleCount(f.time) >= 2) f.trails.push_back(t);
  stats_.trails = int(f.trails.size());
  f.post = ResolvePost();
  stats_.drawn = int(f.opaque.size());
  stats_.shadowCasters = int(f.casters.size());
  stats_.shadowsOn = f.shadows;
  stats_.postProcessing = f.post.any;
  backend_->RenderScene(f);
}

void RenderSystem::RenderPost() {
  backend_->RenderPost(*frame_, text_);
  // Text lasts for one frame, so callers must queue it again each frame.
  text_.clear();
}

void RenderSystem::ReadBack() {
  if (!captureRequested_ && screenshotRequests_.empty()) return;
  PixelImage image;
  // On failure the requests are dropped, so they do not fail and log again every frame.
  if (!backend_->ReadPixels(image)) {
    for (auto& path : screenshotRequests_)
      Log(fmt::format("{}: no screenshot, nothing is drawn without a window", path.string()));
    screenshotRequests_.clear();
    captureRequested_ = false;
    return;
  }
  // All paths requested in this frame receive the same image, and one failed write does not stop
  // the others.
  for (auto& path : screenshotRequests_)
    if (WritePng(image, path)) {
      lastScreenshot_ = path;
      Log(fmt::format("Screenshot saved to {}", path.string()));
    }
  screenshotRequests_.clear();
  // Moving empties the image, so this must follow the PNG writes.
  if (captureRequested_) capture_ = std::move(image);
  captureRequested_ = false;
}

}  // namespace engine
