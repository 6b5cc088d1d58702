#include <algorithm>
#include <cmath>

#include "eng/particles.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Each emitter draws from its own generator, seeded from a running count, so a run is
// reproducible and the app's own random draws never depend on how many particles live.
unsigned nextEmitterSeed() {
    static unsigned count = 0;
    return 0x9E3779B9u * ++count + 0x7F4A7C15u;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

uint8_t toByte(float v) {
    return uint8_t(clamp01(v) * 255.0f + 0.5f);
}

// Sine and cosine of an angle in degrees, to float precision, without a library call: every
// particle spins, and the call was a quarter of the busiest frame. The angle is brought into
// [-45, 45] degrees in double, so spins of thousands of degrees stay exact, and then the short
// Taylor series are good to a few parts in 10^8.
void sinCosDegrees(float degrees, float& s, float& c) {
    const double quarters = double(degrees) * (1.0 / 90.0);
    // Rounded by truncation, which compiles inline (a library round was most of the cost).
    const long long q = static_cast<long long>(quarters + (quarters >= 0 ? 0.5 : -0.5));
    const float x = float((quarters - double(q)) * 1.5707963267948966);
    const float x2 = x * x;
    const float sx =
        x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
    const float cx = 1 + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320))));
    switch (int(q & 3)) {
        case 0:
            s = sx;
            c = cx;
            break;
        case 1:
            s = cx;
            c = -sx;
            break;
        case 2:
            s = -sx;
            c = -cx;
            break;
        default:
            s = -cx;
            c = sx;
            break;
    }
}

}  // namespace

ParticleSystem* ParticleSystem::create(int totalParticles) {
    return make<ParticleSystem>(totalParticles);
}

ParticleSystem::ParticleSystem(int totalParticles)
    : totalParticles_(std::max(0, totalParticles)), rng_(nextEmitterSeed()) {
    particles_.reserve(size_t(totalParticles_));
}

ParticleSystem::~ParticleSystem() = default;

// --- Settings ---

void ParticleSystem::setTotalParticles(int n) {
    totalParticles_ = std::max(0, n);
    if (particles_.size() > size_t(totalParticles_)) particles_.resize(size_t(totalParticles_));
}

void ParticleSystem::setTexture(const std::string& path) {
    Texture* t = TextureCache::get().addImage(path);
    if (!t) {
        log("ParticleSystem: cannot load texture \"%s\", keeping the current one", path.c_str());
        return;
    }
    texture_ = t;
}

Texture* ParticleSystem::defaultTexture() {
    // Made once and never released: it outlives every emitter and must not be destroyed
    // after the render backend at exit.
    static Texture* dot = [] {
        constexpr int n = 32;
        std::vector<uint8_t> rgba(size_t(n) * n * 4);
        const float r = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
                float d2 = dx * dx + dy * dy;
                float a = d2 >= 1 ? 0 : (1 - d2) * (1 - d2);  // soft edge, bright centre
                uint8_t* px = &rgba[(size_t(y) * n + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = uint8_t(a * 255.0f + 0.5f);
            }
        Texture* t = Texture::createWithPixels(n, n, std::move(rgba));
        t->retain();
        return t;
    }();
    return dot;
}

// --- Emission ---

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

float ParticleSystem::randomMinus1To1() {
    return float(double(rng_()) / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::emitParticles(double seconds) {
    if (emissionRate_ <= 0 || seconds <= 0) return;
    emitCounter_ += double(emissionRate_) * seconds;
    // The small slack keeps a rate x time that is whole on paper (7000/s for 0.1 s) whole in floats.
    double whole = std::floor(emitCounter_ + 1e-6);
    emitCounter_ = std::max(0.0, emitCounter_ - whole);
    size_t room = size_t(totalParticles_) - std::min(particles_.size(), size_t(totalParticles_));
    // What does not fit is dropped, so a full emitter refills as particles die, without a burst.
    size_t n = std::min(size_t(whole), room);
    for (size_t i = 0; i < n; ++i) addParticle();
}

void ParticleSystem::addParticle() {
    Particle p;
    p.origin = nodeToParentTransform().apply({0, 0});
    p.pos = {posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1()};

    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    // A particle that is born dead still gets finite deltas.
    float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

    Color4F start{clamp01(startColor_.r + startColorVar_.r * randomMinus1To1()),
                  clamp01(startColor_.g + startColorVar_.g * randomMinus1To1()),
                  clamp01(startColor_.b + startColorVar_.b * randomMinus1To1()),
                  clamp01(startColor_.a + startColorVar_.a * randomMinus1To1())};
    Color4F end{clamp01(endColor_.r + endColorVar_.r * randomMinus1To1()),
                clamp01(endColor_.g + endColorVar_.g * randomMinus1To1()),
                clamp01(endColor_.b + endColorVar_.b * randomMinus1To1()),
                clamp01(endColor_.a + endColorVar_.a * randomMinus1To1())};
    p.color = start;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};

    p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - p.size) * invLife;
    }

    float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    float rad = (angle_ + angleVar_ * randomMinus1To1()) * kPi / 180.0f;
    float speed = speed_ + speedVar_ * randomMinus1To1();
    p.velocity = {std::cos(rad) * speed, std::sin(rad) * speed};
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();

    particles_.push_back(p);
}

// --- The frame ---

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Removal with cleanup drops the per-frame update; a node added again gets it back.
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Age first, so a slot freed this frame is refilled in the same frame.
    advanceParticles(dt);

    if (active_) {
        double emitTime = dt;
        if (duration_ >= 0) emitTime = std::min(emitTime, double(duration_) - elapsed_);
        emitParticles(emitTime);
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ + 1e-9 >= duration_) stopSystem();
    }

    if (autoRemoveOnFinish_ && !active_ && particles_.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::advanceParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order among particles does not matter; swap-remove keeps this linear.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        float len = p.pos.length();
        if (len > 0) radial = p.pos * (1.0f / len);
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

// --- Drawing ---

void ParticleSystem::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    if (particles_.empty() || displayedOpacity == 0) return;
    Affine local = nodeToParentTransform();
    // A zero scale shows nothing (and has no inverse).
    if (local.a * local.d - local.b * local.c == 0) return;
    // The transforms, once for the whole emitter and straight into target pixels: particles sit
    // at their birth points in the parent's space (`atBirth`), and their offsets, sizes and spins
    // turn and scale with the emitter itself (`spread`, the linear part of its whole transform).
    const Affine toPixels = r.projection() * toWorld;
    const Affine atBirth = r.projection() * (toWorld * local.inverse());
    const float la = toPixels.a, lb = toPixels.b, lc = toPixels.c, ld = toPixels.d;

    const BlendMode mode = blendAdditive_ ? BlendMode::Additive : BlendMode::Normal;
    const float opacity = displayedOpacity / 255.0f;
    const float tintR = color_.r / 255.0f, tintG = color_.g / 255.0f, tintB = color_.b / 255.0f;

    // A trimmed picture is drawn as its pieces, each particle's quad cut as a sprite's is.
    const bool trimmed = texture_ && texture_->isTrimmed();
    const int quadsEach = trimmed ? int(texture_->pieces().size()) : 1;
    static const float kWhole[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    static std::vector<TexturedQuad> parts;  // drawing is on the main thread alone
    Vertex* out = r.reserveQuads(texture_.get(), mode, int(particles_.size()) * quadsEach);
    int written = 0;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Color4B c{toByte(p.color.r * tintR), toByte(p.color.g * tintG), toByte(p.color.b * tintB),
                  toByte(p.color.a * opacity)};
        if (c.a == 0) continue;
        Vec2 centre = atBirth.apply(p.origin);
        centre += Vec2(la * p.pos.x + lc * p.pos.y, lb * p.pos.x + ld * p.pos.y);
        // Half-size edge vectors of the square, turned clockwise by the spin, then by the
        // emitter's own scale and rotation.
        float h = p.size * 0.5f;
        float cs = h, sn = 0;
        if (p.rotation != 0) {
            // Clockwise: the turn is by -rotation.
            float sinR, cosR;
            sinCosDegrees(p.rotation, sinR, cosR);
            cs = cosR * h;
            sn = -sinR * h;
        }
        const float exX = la * cs + lc * sn, exY = lb * cs + ld * sn;
        const float eyX = la * -sn + lc * cs, eyY = lb * -sn + ld * cs;
        Vertex* v = out + written * 4;
        if (trimmed) {
            const Vec2 corners[4] = {{centre.x - exX - eyX, centre.y - exY - eyY},
                                     {centre.x + exX - eyX, centre.y + exY - eyY},
                                     {centre.x + exX + eyX, centre.y + exY + eyY},
                                     {centre.x - exX + eyX, centre.y - exY + eyY}};
            splitByPieces(*texture_, corners, kWhole, parts);
            for (const TexturedQuad& q : parts) {
                for (int k = 0; k < 4; ++k) v[k] = {q.corners[k].x, q.corners[k].y, c, q.uv[k * 2], q.uv[k * 2 + 1]};
                v += 4;
                ++written;
            }
            continue;
        }
        // Corners bottom-left, bottom-right, top-right, top-left, with the texture's rows top down.
        v[0] = {centre.x - exX - eyX, centre.y - exY - eyY, c, 0, 1};
        v[1] = {centre.x + exX - eyX, centre.y + exY - eyY, c, 1, 1};
        v[2] = {centre.x + exX + eyX, centre.y + exY + eyY, c, 1, 0};
        v[3] = {centre.x - exX + eyX, centre.y - exY + eyY, c, 0, 0};
        ++written;
    }
    r.commitQuads(written);
}

void ParticleSystem::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("particles", getParticleCount()));
    out.push_back(field("active", active_));
    out.push_back(field("emissionRate", double(emissionRate_)));
    out.push_back(field("duration", double(duration_)));
}

}  // namespace eng
