// The stock emitters, one row of settings each. Each computes its emission rate once from its
// own settings; screens that later change life, duration or total keep that rate.
#include "eng/director.h"
#include "eng/particles.h"

namespace eng {

namespace {

constexpr float kEndless = ParticleSystem::kDurationInfinity;

enum class Rate { TotalPerLife, TotalPerDuration, Fixed };

struct Preset {
    int total;
    float duration;
    Vec2 gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    float life, lifeVar;
    float startSize, startSizeVar;
    Color4F startColor, startColorVar, endColor, endColorVar;
    Rate rate;
    float fixedRate;  // for Rate::Fixed
    bool additive;
};

// clang-format off
//                               total  dur       gravity    speed    radial     tangent.   angle      life       size
const Preset kFlower    = {250,  kEndless, {0, 0},    80, 10,  -60, 0,   15, 0,    90, 360,   4, 1,      30, 10,
                           {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, {0, 0, 0, 0},
                           Rate::TotalPerLife, 0, true};
const Preset kSun       = {350,  kEndless, {0, 0},    20, 5,   0, 0,     0, 0,     90, 360,   1, 0.5f,   30, 10,
                           {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0},
                           Rate::TotalPerLife, 0, true};
// A burst: the whole total within the duration.
const Preset kExplosion = {700,  0.1f,     {0, 0},    70, 40,  0, 0,     0, 0,     90, 360,   5, 2,      15, 10,
                           {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
                           Rate::TotalPerDuration, 0, false};
// A light shower, far below total / life.
const Preset kRain      = {1000, kEndless, {10, -10}, 130, 30, 0, 1,     0, 1,     -90, 5,    4.5f, 0,   4, 2,
                           {0.7f, 0.8f, 1, 1}, {0, 0, 0, 0}, {0.7f, 0.8f, 1, 0.5f}, {0, 0, 0, 0},
                           Rate::Fixed, 20, false};
// Sparks shot upwards that fall back and light up what they cross: few and half-bright, so on
// a light sky they stay single sparks instead of adding up to white.
const Preset kFireworks = {400,  kEndless, {0, -90},  180, 50, 0, 0,     0, 0,     90, 20,    3.5f, 1,   8, 2,
                           {0.55f, 0.45f, 0.55f, 0.5f}, {0.45f, 0.45f, 0.45f, 0.15f}, {0.1f, 0.1f, 0.1f, 0}, {0.1f, 0.1f, 0.1f, 0},
                           Rate::TotalPerLife, 0, true};
// clang-format on

// What every preset shares: the soft dot, the centre of the design space, constant size, no
// spin, one birth point.
ParticleSystem* fromPreset(const Preset& p) {
    ParticleSystem* ps = ParticleSystem::create(p.total);
    ps->setTexture(ParticleSystem::defaultTexture());
    Size win = Director::get().getWinSize();
    ps->setPosition(win.width * 0.5f, win.height * 0.5f);
    ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    ps->setEndSizeVar(0);
    ps->setStartSpin(0);
    ps->setStartSpinVar(0);
    ps->setEndSpin(0);
    ps->setEndSpinVar(0);
    ps->setPosVar({0, 0});

    ps->setDuration(p.duration);
    ps->setGravity(p.gravity);
    ps->setSpeed(p.speed);
    ps->setSpeedVar(p.speedVar);
    ps->setRadialAccel(p.radialAccel);
    ps->setRadialAccelVar(p.radialAccelVar);
    ps->setTangentialAccel(p.tangentialAccel);
    ps->setTangentialAccelVar(p.tangentialAccelVar);
    ps->setAngle(p.angle);
    ps->setAngleVar(p.angleVar);
    ps->setLife(p.life);
    ps->setLifeVar(p.lifeVar);
    ps->setStartSize(p.startSize);
    ps->setStartSizeVar(p.startSizeVar);
    ps->setStartColor(p.startColor);
    ps->setStartColorVar(p.startColorVar);
    ps->setEndColor(p.endColor);
    ps->setEndColorVar(p.endColorVar);
    switch (p.rate) {
        case Rate::TotalPerLife:
            ps->setEmissionRate(float(p.total) / p.life);
            break;
        case Rate::TotalPerDuration:
            ps->setEmissionRate(float(p.total) / p.duration);
            break;
        case Rate::Fixed:
            ps->setEmissionRate(p.fixedRate);
            break;
    }
    ps->setBlendAdditive(p.additive);
    return ps;
}

}  // namespace

ParticleSystem* ParticleSystem::createFlower() {
    return fromPreset(kFlower);
}
ParticleSystem* ParticleSystem::createSun() {
    return fromPreset(kSun);
}
ParticleSystem* ParticleSystem::createExplosion() {
    return fromPreset(kExplosion);
}

ParticleSystem* ParticleSystem::createRain() {
    ParticleSystem* ps = fromPreset(kRain);
    // Drops start anywhere along a line as wide as the screen.
    ps->setPosVar({Director::get().getWinSize().width * 0.5f, 0});
    return ps;
}

ParticleSystem* ParticleSystem::createFireworks() {
    return fromPreset(kFireworks);
}

}  // namespace eng
