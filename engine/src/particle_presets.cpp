// The stock emitters. Each computes its emission rate once from its own settings; screens
// that later change life, duration or total keep that rate.
#include "eng/director.h"
#include "eng/particles.h"

namespace eng {

namespace {

// What every preset shares: the soft dot, the centre of the design space, constant size,
// no spin, one birth point.
ParticleSystem* basePreset(int total) {
    ParticleSystem* ps = ParticleSystem::create(total);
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
    return ps;
}

}  // namespace

ParticleSystem* ParticleSystem::createFlower() {
    ParticleSystem* ps = basePreset(250);
    ps->setDuration(kDurationInfinity);
    ps->setGravity({0, 0});
    ps->setSpeed(80);
    ps->setSpeedVar(10);
    ps->setRadialAccel(-60);
    ps->setRadialAccelVar(0);
    ps->setTangentialAccel(15);
    ps->setTangentialAccelVar(0);
    ps->setAngle(90);
    ps->setAngleVar(360);
    ps->setLife(4);
    ps->setLifeVar(1);
    ps->setStartSize(30);
    ps->setStartSizeVar(10);
    ps->setStartColor({0.5f, 0.5f, 0.5f, 1});
    ps->setStartColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    ps->setEndColor({0, 0, 0, 1});
    ps->setEndColorVar({0, 0, 0, 0});
    ps->setEmissionRate(float(ps->getTotalParticles()) / ps->getLife());
    ps->setBlendAdditive(true);
    return ps;
}

ParticleSystem* ParticleSystem::createSun() {
    ParticleSystem* ps = basePreset(350);
    ps->setDuration(kDurationInfinity);
    ps->setGravity({0, 0});
    ps->setSpeed(20);
    ps->setSpeedVar(5);
    ps->setRadialAccel(0);
    ps->setRadialAccelVar(0);
    ps->setTangentialAccel(0);
    ps->setTangentialAccelVar(0);
    ps->setAngle(90);
    ps->setAngleVar(360);
    ps->setLife(1);
    ps->setLifeVar(0.5f);
    ps->setStartSize(30);
    ps->setStartSizeVar(10);
    ps->setStartColor({0.76f, 0.25f, 0.12f, 1});
    ps->setStartColorVar({0, 0, 0, 0});
    ps->setEndColor({0, 0, 0, 1});
    ps->setEndColorVar({0, 0, 0, 0});
    ps->setEmissionRate(float(ps->getTotalParticles()) / ps->getLife());
    ps->setBlendAdditive(true);
    return ps;
}

ParticleSystem* ParticleSystem::createExplosion() {
    ParticleSystem* ps = basePreset(700);
    ps->setDuration(0.1f);
    ps->setGravity({0, 0});
    ps->setSpeed(70);
    ps->setSpeedVar(40);
    ps->setRadialAccel(0);
    ps->setRadialAccelVar(0);
    ps->setTangentialAccel(0);
    ps->setTangentialAccelVar(0);
    ps->setAngle(90);
    ps->setAngleVar(360);
    ps->setLife(5);
    ps->setLifeVar(2);
    ps->setStartSize(15);
    ps->setStartSizeVar(10);
    ps->setStartColor({0.7f, 0.1f, 0.2f, 1});
    ps->setStartColorVar({0.5f, 0.5f, 0.5f, 0});
    ps->setEndColor({0.5f, 0.5f, 0.5f, 0});
    ps->setEndColorVar({0.5f, 0.5f, 0.5f, 0});
    // A burst: the whole total within the duration.
    ps->setEmissionRate(float(ps->getTotalParticles()) / ps->getDuration());
    ps->setBlendAdditive(false);
    return ps;
}

ParticleSystem* ParticleSystem::createRain() {
    ParticleSystem* ps = basePreset(1000);
    ps->setDuration(kDurationInfinity);
    ps->setGravity({10, -10});
    ps->setSpeed(130);
    ps->setSpeedVar(30);
    ps->setRadialAccel(0);
    ps->setRadialAccelVar(1);
    ps->setTangentialAccel(0);
    ps->setTangentialAccelVar(1);
    ps->setAngle(-90);
    ps->setAngleVar(5);
    ps->setLife(4.5f);
    ps->setLifeVar(0);
    ps->setStartSize(4);
    ps->setStartSizeVar(2);
    ps->setStartColor({0.7f, 0.8f, 1, 1});
    ps->setStartColorVar({0, 0, 0, 0});
    ps->setEndColor({0.7f, 0.8f, 1, 0.5f});
    ps->setEndColorVar({0, 0, 0, 0});
    // Drops start anywhere along a line as wide as the screen.
    ps->setPosVar({Director::get().getWinSize().width * 0.5f, 0});
    // A light shower, far below total / life.
    ps->setEmissionRate(20);
    ps->setBlendAdditive(false);
    return ps;
}

ParticleSystem* ParticleSystem::createFireworks() {
    ParticleSystem* ps = basePreset(1500);
    ps->setDuration(kDurationInfinity);
    ps->setGravity({0, -90});
    ps->setSpeed(180);
    ps->setSpeedVar(50);
    ps->setRadialAccel(0);
    ps->setRadialAccelVar(0);
    ps->setTangentialAccel(0);
    ps->setTangentialAccelVar(0);
    ps->setAngle(90);
    ps->setAngleVar(20);
    ps->setLife(3.5f);
    ps->setLifeVar(1);
    ps->setStartSize(8);
    ps->setStartSizeVar(2);
    ps->setStartColor({0.5f, 0.5f, 0.5f, 1});
    ps->setStartColorVar({0.5f, 0.5f, 0.5f, 0.1f});
    ps->setEndColor({0.1f, 0.1f, 0.1f, 0.2f});
    ps->setEndColorVar({0.1f, 0.1f, 0.1f, 0.2f});
    ps->setEmissionRate(float(ps->getTotalParticles()) / ps->getLife());
    // Sparks light up what they cross.
    ps->setBlendAdditive(true);
    return ps;
}

}  // namespace eng
