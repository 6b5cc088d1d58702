// Particle emitter in gravity mode, with its stock presets.
//
// Particles are emitted at the emitter's current place and then live on their own: each one
// remembers the point in the parent's space where it was born, so moving the emitter leaves
// the earlier particles behind. The emitter's own scale and rotation still apply to every
// particle's size and spread when it is drawn.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "eng/node.h"
#include "eng/renderer.h"
#include "eng/texture.h"

namespace eng {

class ParticleSystem : public Node {
public:
    /// Duration of an emitter that never stops by itself.
    static constexpr float kDurationInfinity = -1.0f;
    /// End size meaning "the particle's own start size".
    static constexpr float kStartSizeEqualToEndSize = -1.0f;

    /// A blank emitter (endless, white, every other setting zero) with room for `totalParticles`.
    static ParticleSystem* create(int totalParticles);

    // --- Presets (each sets its emission rate once; later overrides do not change it) ---
    /// Slow swirl of soft blooms drifting outwards and inwards.
    static ParticleSystem* createFlower();
    /// Short-lived warm glow around a point.
    static ParticleSystem* createSun();
    /// One short radial burst (0.1 s of emission).
    static ParticleSystem* createExplosion();
    /// Light drops falling across the width of the screen.
    static ParticleSystem* createRain();
    /// Fountain of coloured sparks falling back under gravity.
    static ParticleSystem* createFireworks();

    explicit ParticleSystem(int totalParticles);
    ~ParticleSystem() override;

    // --- Emission ---
    /// Maximum number of live particles; fewer live ones than this are dropped at once.
    void setTotalParticles(int n);
    int getTotalParticles() const { return totalParticles_; }
    /// Seconds of emission, or kDurationInfinity.
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    /// Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Drops every particle and starts emitting again from time 0.
    void resetSystem();
    /// True while the emitter still emits (not stopped, duration not run out).
    bool isActive() const { return active_; }
    /// Live particles.
    int getParticleCount() const { return int(particles_.size()); }
    /// Removes the emitter from its parent once it is inactive and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // --- Motion (gravity mode; angles in degrees, 90 = up) ---
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setAngle(float deg) { angle_ = deg; }
    float getAngle() const { return angle_; }
    void setAngleVar(float deg) { angleVar_ = deg; }
    float getAngleVar() const { return angleVar_; }
    /// Acceleration away from the particle's birth point (negative pulls it back).
    void setRadialAccel(float a) { radialAccel_ = a; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    /// Acceleration at right angles to the radial one (positive turns anticlockwise).
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    /// Spread of birth points around the emitter (± each component).
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }

    // --- Life, size, spin, colour ---
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    float getStartSizeVar() const { return startSizeVar_; }
    /// kStartSizeEqualToEndSize keeps each particle at its start size.
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    float getEndSizeVar() const { return endSizeVar_; }
    /// Degrees, clockwise.
    void setStartSpin(float deg) { startSpin_ = deg; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float deg) { startSpinVar_ = deg; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float deg) { endSpin_ = deg; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float deg) { endSpinVar_ = deg; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F getStartColorVar() const { return startColorVar_; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getEndColor() const { return endColor_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getEndColorVar() const { return endColorVar_; }

    // --- Look ---
    /// The picture of every particle (nullptr: plain squares).
    void setTexture(Texture* texture) { texture_ = texture; }
    /// The same from an image asset; a missing image is logged and the current texture kept.
    void setTexture(const std::string& path);
    Texture* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool on) { blendAdditive_ = on; }
    bool isBlendAdditive() const { return blendAdditive_; }
    /// The soft round white dot the presets start with (made in code, shared).
    static Texture* defaultTexture();

    // --- Node ---
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    const char* kindName() const override { return "ParticleSystem"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    struct Particle {
        Vec2 origin;  // birth point in the parent's space
        Vec2 pos;     // offset from the birth point, in the emitter's unscaled units
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    void emitParticles(double seconds);
    void addParticle();
    void advanceParticles(float dt);
    // Uniform in [-1, 1] from the emitter's own generator.
    float randomMinus1To1();

    int totalParticles_;
    float duration_ = kDurationInfinity;
    float emissionRate_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    Vec2 posVar_;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0;
    float endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0;
    float endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0};
    Color4F endColor_, endColorVar_{0, 0, 0, 0};
    RefPtr<Texture> texture_;
    bool blendAdditive_ = false;
    bool autoRemoveOnFinish_ = false;

    bool active_ = true;
    double elapsed_ = 0;
    double emitCounter_ = 0;  // fraction of a particle carried to the next frame
    std::vector<Particle> particles_;
    std::mt19937 rng_;
};

}  // namespace eng
