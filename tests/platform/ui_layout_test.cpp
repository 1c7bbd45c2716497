/*
 * Checks where rectangles end up, first from anchors, pivots, canvas scale and size helpers alone,
 * then under layout groups that place their children. Make and Children build the rectangles,
 * Frame() lets scaling and layout run, and ExpectCorners or FromTopLeft with ExpectRect reads the
 * result back. Two measures are in use: world corners are screen pixels with y up from the bottom
 * left, while layout results are canvas units with y down from the panel's top left. The expected
 * numbers are written as sums so that padding, spacing and sizes can be told apart.
 */
#include <cmath>

#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui_fixture.h"

using namespace engine;
using ui_test::UITest;

namespace {

// Corner 0 is the lower left and corner 2 the upper right, which describes a rectangle fully only
// while it is not turned.
void ExpectCorners(RectTransform* rt, Vector2 min, Vector2 max, float tol = 0.01f) {
  auto c = rt->GetWorldCorners();
  EXPECT_NEAR(c[0].x, min.x, tol);
  EXPECT_NEAR(c[0].y, min.y, tol);
  EXPECT_NEAR(c[2].x, max.x, tol);
  EXPECT_NEAR(c[2].y, max.y, tol);
}

// The size is a size delta, added to the span between the anchors. With equal anchors it is the
// plain size; with anchors 0..1 a delta of -20 leaves a margin of 10 on both sides, and 0 matches
// the parent exactly.
RectTransform* Make(Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos,
                    Vector2 size) {
  RectTransform* rt = EnsureRectTransform(GameObject::Create("R", parent));
  rt->SetAnchors(aMin, aMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return rt;
}

TEST_F(UITest, AnchorsAndPivotsPlaceRectanglesOnThreeScreens) {
  RectTransform* corner = Make(root(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
  RectTransform* stretched = Make(root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  RectTransform* topRight = Make(root(), {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  // Nested in topRight to show that offsets add up through a parent: topRight's centre is at w -
  // 120 * s, h - 80 * s, and half of 50 to either side gives the expected corners.
  RectTransform* inner =
      Make(topRight->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  RectTransform* bottomStrip = Make(root(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});

  const Vector2 screens[] = {{1280, 720}, {1920, 1080}, {800, 600}};
  for (Vector2 screen : screens) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    // A new screen size reaches the canvas scale and the corners with the next frame, so Frame()
    // has to come before the checks.
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Frame();
    // Matching width and height half each scales by the geometric mean of the two ratios.
    float s = std::sqrt(screen.x / 1280 * (screen.y / 720));
    float w = screen.x, h = screen.y;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    ExpectCorners(corner, {10 * s, 20 * s}, {110 * s, 70 * s});
    ExpectCorners(stretched, {10 * s, 10 * s}, {w - 10 * s, h - 10 * s});
    ExpectCorners(topRight, {w - 220 * s, h - 130 * s}, {w - 20 * s, h - 30 * s});
    ExpectCorners(inner, {w - 145 * s, h - 105 * s}, {w - 95 * s, h - 55 * s});
    ExpectCorners(bottomStrip, {0, 0}, {w, 80 * s});
  }
}

// The screen is 2000 / 1000 = 2 times the reference width and 500 / 500 = 1 times its height.
// Match 0 takes the width's ratio and match 1 the height's, Expand takes the smaller and Shrink
// the larger. The scaler needs no canvas for this, as ComputeScale gets the screen size passed in.
TEST_F(UITest, ScalerModesAndSizeHelpers) {
  CanvasScaler scaler;
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1000, 500};
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    Vector2 screen;
    float scale;
  } cases[] = {
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {2000, 500}, 2},
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {2000, 500}, 1},
      {CanvasScaler::ScreenMatchMode::Expand, 0, {2000, 500}, 1},
      {CanvasScaler::ScreenMatchMode::Shrink, 0, {2000, 500}, 2},
  };
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScale(c.screen), c.scale, 1e-5f);
  }

  RectTransform* rt = Make(root(), {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The anchors span the parent's width, so the helper has to make up for that span to reach a
  // width of 300. The rectangle can be read at once, without a frame.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rt->rect().width, 300);
  // Measuring from the top edge also moves the vertical anchors there, replacing the bottom
  // anchors given above.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
  EXPECT_FLOAT_EQ(rt->anchorMin().y, 1);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -30);  // -10 inset, -(40 x (1 - pivot 0.5))
}

// Sizes are corrected for each axis on its own: NaN and -50 both read as 0. Positions too: the
// infinite x becomes 0 while the valid y of 5 is kept.
TEST_F(UITest, BadSizesReadAsZeroAndNeverTurnInsideOut) {
  RectTransform* rt = Make(root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  rt->SetSizeDelta({NAN, -50});
  EXPECT_EQ(rt->rect().width, 0);
  EXPECT_EQ(rt->rect().height, 0);
  rt->SetAnchoredPosition({INFINITY, 5});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 5));
  // Insets larger than the parent stretch to nothing, not to a negative width.
  RectTransform* inset = Make(root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-5000, -5000});
  EXPECT_EQ(inset->rect().size(), Vector2(0, 0));
}

// Turned by 90 degrees, the rectangle's +x points up the screen and its +y to the left, and the
// scale of 2 halves pixel distances on the way in. So 200 pixels up is 100 along x, just on the
// edge of the half width of 100, and counts as inside. 120 pixels to the right is 60 along -y,
// past the half height of 50.
TEST_F(UITest, ScreenPointsMapIntoTurnedAndScaledRectangles) {
  RectTransform* rt = Make(root(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {400, 300}, {200, 100});
  rt->transform()->SetLocalEulerAngles({0, 0, 90});
  rt->transform()->SetLocalScale({2, 2, 1});
  Frame();
  Vector2 local;
  // 40 pixels to the right of the centre is 20 units along the turned rectangle's -y.
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {440, 300}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, -20, 1e-3f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {400, 500}));   // 100 along x
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {520, 300}));  // 60 along -y
}

// ---- layout groups ----

std::vector<RectTransform*> Children(Transform* parent, std::vector<Vector2> sizes) {
  // The order of the sizes is the order of creation and so the order in which a group places the
  // children. The sizes matter only to groups that do not control or fix them.
  std::vector<RectTransform*> out;
  for (Vector2 s : sizes) {
    RectTransform* rt = EnsureRectTransform(GameObject::Create("Child", parent));
    rt->SetSizeDelta(s);
    out.push_back(rt);
  }
  return out;
}

// The child's rectangle relative to the parent's top-left corner, y down (how layouts measure).
Rect FromTopLeft(RectTransform* parent, RectTransform* child) {
  // Going through the parent's local space removes canvas scale and position from the result. In a
  // 500 x 100 parent (-250..250, -50..50) a child with its top-left corner at (-128, 25) gives x =
  // -128 + 250 = 122 and y = 50 - 25 = 25.
  Rect p = parent->rect();
  auto c = child->GetWorldCorners();
  Vector3 lo = parent->transform()->InverseTransformPoint(c[0]);
  Vector3 hi = parent->transform()->InverseTransformPoint(c[2]);
  return Rect(lo.x - p.xMin(), p.yMax() - hi.y, hi.x - lo.x, hi.y - lo.y);
}

// Compared with a tolerance, because the rectangles have been through world space and back and
// carry rounding errors.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(UITest, HorizontalGroupPadsSpacesAndAlignsChildren) {
  RectTransform* panel = Make(root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 100});
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // The order is left, right, top, bottom, so the sides take 30 and top and bottom 20.
  group->padding = {10, 20, 5, 15};
  group->spacing = 8;
  // With expansion off, the spare room stays outside the row and the alignment decides where it
  // goes.
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  auto kids = Children(panel->transform(), {{100, 40}, {50, 60}, {80, 20}});
  Frame();
  // Content 100 + 8 + 50 + 8 + 80 = 246 wide in 500 - 30 of room: starts at 10 + 224 / 2 = 122.
  // Heights centre in 100 - 20 of room below the top padding 5.
  ExpectRect(FromTopLeft(panel, kids[0]), {122, 5 + 20, 100, 40});
  // Each child starts where the last one ended plus the spacing: 122 + 100 + 8 = 230, then 230 +
  // 50 + 8 = 288.
  ExpectRect(FromTopLeft(panel, kids[1]), {230, 5 + 10, 50, 60});
  ExpectRect(FromTopLeft(panel, kids[2]), {288, 5 + 30, 80, 20});
  EXPECT_FLOAT_EQ(group->preferredWidth(), 30 + 246);
  // Across the row's direction the tallest child counts, 60, not the sum of the heights.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 60);
}

TEST_F(UITest, VerticalGroupThatControlsSizesExpandsChildrenIntoTheSpace) {
  RectTransform* panel = Make(root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
  auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->spacing = 10;
  // Zero sizes show that the group sets both dimensions itself.
  auto kids = Children(panel->transform(), {{0, 0}, {0, 0}});
  auto* fixed = kids[0]->gameObject()->AddComponent<LayoutElement>();
  fixed->preferredHeightValue = 50;
  auto* hidden = EnsureRectTransform(GameObject::Create("Ignored", panel->transform()));
  // An ignored child takes neither a row nor a spacing, so the sums below count two rows and one
  // gap, and its own size stays as set.
  hidden->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  hidden->SetSizeDelta({33, 33});
  Frame();
  // 300 - 10 spacing - 50 preferred = 240 of surplus shared by the two force-expanded rows.
  ExpectRect(FromTopLeft(panel, kids[0]), {0, 0, 200, 50 + 120});
  // The second row prefers 0 and gets just its share of 120. It starts at 170 + 10 = 180 and ends
  // at 300, the panel's bottom.
  ExpectRect(FromTopLeft(panel, kids[1]), {0, 180, 200, 120});
  EXPECT_EQ(hidden->sizeDelta(), Vector2(33, 33));
}

TEST_F(UITest, GridFillsRowsFromTheChosenCorner) {
  RectTransform* panel = Make(root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 400});
  auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->padding = {5, 5, 5, 5};
  // The 1 x 1 sizes are replaced by the cell size.
  auto kids = Children(panel->transform(), {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  Frame();
  // (340 - 10 + 10) / 110 = 3 columns.
  ExpectRect(FromTopLeft(panel, kids[0]), {5, 5, 100, 50});
  // Columns are 110 apart and rows 55: the third cell starts at 5 + 2 x 110 = 225, and the fourth
  // child wraps to y = 5 + 55 = 60.
  ExpectRect(FromTopLeft(panel, kids[2]), {225, 5, 100, 50});
  ExpectRect(FromTopLeft(panel, kids[3]), {5, 60, 100, 50});
  // Only the filling order is mirrored; the block of cells keeps its place at 5..325. The first
  // child takes the rightmost column at 225, the fifth the middle one of row two at 115. Setting
  // the field and running a frame is enough here.
  grid->startCorner = GridLayoutGroup::Corner::UpperRight;
  Frame();
  ExpectRect(FromTopLeft(panel, kids[0]), {225, 5, 100, 50});
  ExpectRect(FromTopLeft(panel, kids[4]), {115, 60, 100, 50});
}

// Group and fitter sit on the same object: the group works out a preferred size from its children
// and the fitter makes it the object's own, replacing the initial 10 x 10. The height is 3 + 3
// padding, 3 x 30 and two gaps of 4, 104 in all; the width is 2 + 2 plus the widest child, 124.
TEST_F(UITest, ContentSizeFitterFollowsTheGroupItHolds) {
  RectTransform* content = Make(root(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 4;
  group->padding = {2, 2, 3, 3};
  group->childForceExpandHeight = false;
  auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto kids = Children(content->transform(), {{120, 30}, {80, 30}, {60, 30}});
  Frame();
  EXPECT_FLOAT_EQ(content->rect().height, 6 + 90 + 8);
  EXPECT_FLOAT_EQ(content->rect().width, 4 + 120);
  // A child added later is picked up on the next frame. It brings its height of 20 and a third
  // gap, so the height becomes 128.
  EnsureRectTransform(GameObject::Create("Late", content->transform()))->SetSizeDelta({10, 20});
  Frame();
  EXPECT_FLOAT_EQ(content->rect().height, 6 + 110 + 12);
}

}  // namespace
