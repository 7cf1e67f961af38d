/*
 * Gives each input test its own engine on an 800 by 600 screen: a test feeds in events, calls
 * Frame so that the engine takes them in, then reads the result from Input.
 */
#pragma once
// An engine with input only, a known screen size, and an injector; frames at 1/60 s.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputModule.h"

class InputTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        // The screen size is static and outlives the test, so the old one is kept for TearDown.
        m_savedW = Screen::width();
        m_savedH = Screen::height();
        Screen::SetSize(kWidth, kHeight);
        engine = std::make_unique<Engine>();
        AddInputModules(*engine);
        in = std::make_unique<InputInjector>(*engine);
    }
    void TearDown() override {
        // The injector was built on the engine, so it goes first.
        in.reset();
        engine.reset();
        Screen::SetSize(m_savedW, m_savedH);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<InputInjector> in;

private:
    int m_savedW = 0;
    int m_savedH = 0;
};
