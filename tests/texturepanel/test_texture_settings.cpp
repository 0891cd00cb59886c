// SPDX-License-Identifier: GPL-3.0-or-later
// Texture panel settings: defaults, range rules and the blend/shadow rule.
#include <gtest/gtest.h>

#include <functional>

#include "texturepanel/TextureSettings.h"

namespace zodi {
namespace {

TEST(TextureSettings, Defaults) {
  TEZTextureSettings s(114, 50);
  EXPECT_EQ(s.AlphaBlendColor(), 0u);
  EXPECT_EQ(s.AlphaBlend(), 128);
  EXPECT_EQ(s.BorderColor(), clWindowFrame);
  EXPECT_FALSE(s.Moveable());
  EXPECT_FALSE(s.Sizeable());
  EXPECT_EQ(s.GradientColor1(), 8421504u);
  EXPECT_EQ(s.GradientColor2(), clBtnFace);
  EXPECT_EQ(s.GradientType(), TGradType::gtTopBottom);
  EXPECT_EQ(s.GradientX0(), 114);
  EXPECT_EQ(s.GradientY0(), 50);
  EXPECT_TRUE(s.Texture().Empty());
  EXPECT_EQ(s.TextureType(), TTextureType::ttGradient);
  EXPECT_EQ(s.TextureScale(), 1.0);
  EXPECT_FALSE(s.TextureSmooth());
  EXPECT_EQ(s.ShadeAngle(), 315);
  EXPECT_EQ(s.ShadeColor(), 0u);
  EXPECT_EQ(s.ShadeDiffusion(), 3);
  EXPECT_EQ(s.ShadeHeight(), 5);
  EXPECT_TRUE(s.ShadeShow());
  EXPECT_TRUE(s.Shape().Empty());
  EXPECT_FALSE(s.HoldChanges);
  EXPECT_TRUE(s.ShadeObjectList.empty());
}

TEST(TextureSettings, RangeRulesAndNotificationOnEveryStore) {
  TEZTextureSettings s(0, 0);
  int changes = 0;
  s.OnChange = [&](TEZTextureSettings* sender) {
    EXPECT_EQ(sender, &s);
    ++changes;
  };
  struct Case {
    std::function<void()> set;
    std::function<bool()> holds;
  } cases[] = {
      {[&] { s.SetTextureScale(0.1); }, [&] { return s.TextureScale() == 0.2; }},
      {[&] { s.SetTextureScale(7); }, [&] { return s.TextureScale() == 5.0; }},
      {[&] { s.SetTextureScale(2.5); }, [&] { return s.TextureScale() == 2.5; }},
      {[&] { s.SetShadeAngle(90); }, [&] { return s.ShadeAngle() == 90; }},
      {[&] { s.SetShadeAngle(360); }, [&] { return s.ShadeAngle() == 90; }},
      {[&] { s.SetShadeAngle(-1); }, [&] { return s.ShadeAngle() == 90; }},
      {[&] { s.SetShadeDiffusion(9); }, [&] { return s.ShadeDiffusion() == 9; }},
      {[&] { s.SetShadeDiffusion(10); }, [&] { return s.ShadeDiffusion() == 9; }},
      {[&] { s.SetShadeHeight(0); }, [&] { return s.ShadeHeight() == 0; }},
      {[&] { s.SetShadeHeight(100); }, [&] { return s.ShadeHeight() == 0; }},
      {[&] { s.SetAlphaBlend(200); }, [&] { return s.AlphaBlend() == 200; }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int before = changes;
    cases[i].set();
    EXPECT_TRUE(cases[i].holds()) << "case " << i;
    EXPECT_EQ(changes, before + 1) << "case " << i;
  }
  s.SetMoveable(true);  // a plain field
  EXPECT_EQ(changes, static_cast<int>(std::size(cases)));
}

TEST(TextureSettings, BlendPanelsCastNoShadows) {
  TEZTextureSettings before(0, 0);
  before.SetShadeShow(true);
  before.SetTextureType(TTextureType::ttBlend);
  EXPECT_FALSE(before.ShadeShow());

  TEZTextureSettings after(0, 0);
  after.SetTextureType(TTextureType::ttBlend);
  after.SetShadeShow(true);
  EXPECT_FALSE(after.ShadeShow());

  after.SetTextureType(TTextureType::ttGradient);
  after.SetShadeShow(true);
  EXPECT_TRUE(after.ShadeShow());
}

TEST(TextureSettings, BitmapsAreCopied) {
  TEZTextureSettings s(0, 0);
  Bitmap texture(2, 2);
  texture.Fill(0x123456);
  s.SetTexture(texture);
  texture.Fill(0);
  EXPECT_EQ(s.Texture().Pixel(1, 1), 0x123456u);
}

}  // namespace
}  // namespace zodi
