#pragma once
// A headless engine with one scaled canvas, and helpers that press, drag and lift fingers
// through the input queue, one frame per step.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"

namespace ui_test {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Init();
    engine::Screen::SetSize(1280, 720);
    canvas = engine::ui::CreateCanvas("Canvas", {1280, 720}, 0.5f);
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::Screen::Reset();
  }

  engine::Transform* root() const { return canvas->transform(); }
  void Frame(int n = 1) { engine::Engine::RunFrames(n); }
  void Down(engine::Vector2 p, int finger = 1) {
    engine::Input::PushTouch(finger, engine::TouchPhase::Began, p);
    Frame();
  }
  void Move(engine::Vector2 p, int finger = 1) {
    engine::Input::PushTouch(finger, engine::TouchPhase::Moved, p);
    Frame();
  }
  void Up(engine::Vector2 p, int finger = 1) {
    engine::Input::PushTouch(finger, engine::TouchPhase::Ended, p);
    Frame();
  }
  void Tap(engine::Vector2 p, int finger = 1) {
    Down(p, finger);
    Up(p, finger);
  }

  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
