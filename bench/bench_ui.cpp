// Per-frame cost of laying out and batching a canvas. The goal: 500 graphics of which 100 are
// texts whose strings change every frame, in at most 300 us a frame (BM_CanvasFrame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/screen.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"

using namespace engine;

namespace {

constexpr int kGraphics = 500;
constexpr int kTexts = 100;

// Panels of ten: a background, four icons and five labels, half of them in rows laid out by a
// horizontal group, as a shop or result screen has them.
std::vector<Text*> BuildScreen() {
  Canvas* canvas = ui::CreateCanvas("Bench", {1280, 720});
  std::vector<Text*> texts;
  int made = 0, panel = 0;
  while (made < kGraphics) {
    Image* bg = ui::CreateImage(canvas->transform(), "Panel", Color(0, 0, 0, 0.5f), {240, 60});
    bg->rectTransform()->SetAnchoredPosition(
        {-560.0f + 240 * (panel % 5), 320.0f - 62 * (panel / 5)});
    if (panel % 2 == 0) {
      auto* row = bg->gameObject()->AddComponent<HorizontalLayoutGroup>();
      row->spacing = 4;
      row->childForceExpandWidth = false;
    }
    ++made;
    for (int i = 0; i < 9 && made < kGraphics; ++i, ++made) {
      if (i % 2 == 1 && static_cast<int>(texts.size()) < kTexts) {
        Text* t = ui::CreateText(bg->transform(), "Label", "0", 16, {40, 24});
        texts.push_back(t);
      } else {
        ui::CreateImage(bg->transform(), "Icon", Color(1, 0.6f, 0.1f, 1), {20, 20});
      }
    }
    ++panel;
  }
  return texts;
}

void BM_CanvasFrame(benchmark::State& state) {
  Engine::Init();
  Screen::SetSize(1280, 720);
  std::vector<Text*> texts = BuildScreen();
  UISystem& ui = UISystem::Get();
  ui.BuildDrawLists();  // glyphs into the atlas once
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < texts.size(); ++i)
      texts[i]->text = std::to_string((frame * 37 + static_cast<int>(i) * 11) % 100000);
    const auto& lists = ui.BuildDrawLists();
    benchmark::DoNotOptimize(lists.data());
  }
  state.counters["vertices"] = static_cast<double>(ui.drawLists()[0]->vertices.size());
  state.counters["batches"] = static_cast<double>(ui.drawLists()[0]->batches.size());
  Engine::Shutdown();
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
