#include "explorer/map_explorer.hpp"

#include <algorithm>
#include <cmath>

#include "run/number_text.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask {
namespace {

// A '.' text in units of 10^−decimals.
std::int64_t Units(const std::string& text, int decimals) {
  return static_cast<std::int64_t>(
      std::llround(ParseReal(text, ".") * std::pow(10.0L, static_cast<long double>(decimals))));
}

bool SameSettings(const SweepSettings& a, const SweepSettings& b) {
  return a.texts == b.texts && a.corridor == b.corridor && a.model == b.model;
}

// The cells of an axis that the values lie in, when inside: nearest index, else nothing.
std::optional<std::int64_t> IndexWithin(const GridAxis& axis, std::int64_t units) {
  const std::int64_t low2 = 2 * axis.first - axis.step;
  const std::int64_t high2 = 2 * (axis.first + (axis.count - 1) * axis.step) + axis.step;
  if (2 * units < low2 || 2 * units > high2)
    return std::nullopt;
  return NearestIndex(axis, units);
}

}  // namespace

SweepGrid DefaultExplorerGrid(Model model) {
  const char* speed = model == Model::Converged ? "3.105:3.300:0.005" : "3.000:3.195:0.005";
  return {ParseGridAxis("speed", speed, Field::StartGeschw),
          ParseGridAxis("angle", "216.0:235.5:0.5", Field::StartWinkel)};
}

MapExplorer::MapExplorer(SweepGrid grid, SweepSettings settings, ExplorerSetup setup)
    : settings_(std::move(settings)),
      jobs_(std::max(1, setup.jobs)),
      runPoint_(std::move(setup.runPoint)),
      memo_(setup.memo ? std::move(setup.memo) : FilledMemo()) {
  const auto size = static_cast<std::size_t>(grid.size());
  stack_.push_back({grid, std::vector<std::optional<SweepRow>>(size)});
  StartSweep();
}

MapExplorer::~MapExplorer() {
  StopSweep();
}

void MapExplorer::StopSweep() {
  if (!sweep_)
    return;
  sweep_->Cancel();
  Poll();
  sweep_.reset();
}

void MapExplorer::StartSweep() {
  cancelled_ = false;
  failure_.clear();
  Level& top = Top();
  SweepJob job;
  job.settings = settings_;
  job.jobs = jobs_;
  job.runPoint = runPoint_;
  for (const std::int64_t k : RefiningOrder(top.grid, top.rows))
    job.points.push_back(top.grid.Point(k));
  if (!job.points.empty())
    sweep_ = std::make_unique<BackgroundSweep>(std::move(job), memo_);
  Redraw();
}

bool MapExplorer::Poll() {
  if (!sweep_)
    return false;
  std::vector<SweepRow> rows = sweep_->TakeRows();
  if (sweep_->Finished()) {
    std::vector<SweepRow> last = sweep_->TakeRows();
    rows.insert(rows.end(), std::make_move_iterator(last.begin()),
                std::make_move_iterator(last.end()));
    failure_ = sweep_->Failure();
    if (!cancelled_)
      sweep_.reset();
  }
  if (rows.empty())
    return false;
  for (SweepRow& row : rows) {
    const auto at = static_cast<std::size_t>(row.point.index);
    Top().rows[at] = std::move(row);
  }
  Redraw();
  return true;
}

void MapExplorer::Redraw() {
  const std::string fixed = FixedOptionsText(settings_);
  picture_ = PictureOf(Top().grid, Top().rows, fixed);
}

std::int64_t MapExplorer::done() const {
  return static_cast<std::int64_t>(std::count_if(Top().rows.begin(), Top().rows.end(),
                                                 [](const auto& r) { return r.has_value(); }));
}

bool MapExplorer::computing() const {
  return sweep_ != nullptr && !cancelled_;
}

void MapExplorer::Cancel() {
  if (!sweep_)
    return;
  cancelled_ = true;
  sweep_->Cancel();
  Poll();
  sweep_.reset();
  cancelled_ = done() < total();
}

void MapExplorer::Resume() {
  StopSweep();
  StartSweep();
}

std::int64_t MapExplorer::GridIndexOfPicture(std::int64_t pictureIndex) const {
  return FineIndex(Top().grid, picture_ ? picture_->stride : 1, pictureIndex);
}

void MapExplorer::Zoom(std::int64_t pictureCorner1, std::int64_t pictureCorner2) {
  const SweepGrid& g = Top().grid;
  const std::int64_t a = GridIndexOfPicture(pictureCorner1);
  const std::int64_t b = GridIndexOfPicture(pictureCorner2);
  const auto range = [](std::int64_t p, std::int64_t q, std::int64_t count) {
    if (p > q)
      std::swap(p, q);
    if (p == q) {  // one value: its neighbours too
      p = std::max<std::int64_t>(0, p - 1);
      q = std::min(count - 1, q + 1);
    }
    return std::pair{p, q};
  };
  const GridCell ca = g.CellOf(a);
  const GridCell cb = g.CellOf(b);
  const auto [i0, i1] = range(ca.i, cb.i, g.speed.count);
  const auto [j0, j1] = range(ca.j, cb.j, g.angle.count);
  const SweepGrid zoomed{ZoomedAxis(g.speed, i0, i1, kZoomValues),
                         ZoomedAxis(g.angle, j0, j1, kZoomValues)};
  StopSweep();
  stack_.push_back(
      {zoomed, std::vector<std::optional<SweepRow>>(static_cast<std::size_t>(zoomed.size()))});
  StartSweep();
}

void MapExplorer::Back() {
  if (!canGoBack())
    return;
  StopSweep();
  stack_.pop_back();
  StartSweep();
}

void MapExplorer::SetSettings(const SweepSettings& settings) {
  if (SameSettings(settings, settings_))
    return;
  StopSweep();
  settings_ = settings;
  for (Level& level : stack_)
    std::fill(level.rows.begin(), level.rows.end(), std::nullopt);
  StartSweep();
}

void MapExplorer::SetModel(Model model) {
  if (model == settings_.model)
    return;
  StopSweep();
  settings_.model = model;
  const SweepGrid grid = DefaultExplorerGrid(model);
  stack_.clear();
  stack_.push_back(
      {grid, std::vector<std::optional<SweepRow>>(static_cast<std::size_t>(grid.size()))});
  StartSweep();
}

const std::optional<SweepRow>& MapExplorer::Row(std::int64_t index) const {
  return Top().rows.at(static_cast<std::size_t>(index));
}

std::optional<std::int64_t> MapExplorer::SelectedPictureCell() const {
  if (!selected_ || !picture_)
    return std::nullopt;
  const SweepGrid& level = picture_->table.header.grid;
  const std::optional<std::int64_t> i =
      IndexWithin(level.speed, Units(selected_->speed, level.speed.decimals));
  const std::optional<std::int64_t> j =
      IndexWithin(level.angle, Units(selected_->angle, level.angle.decimals));
  if (!i || !j)
    return std::nullopt;
  return level.IndexOf({*i, *j});
}

void MapExplorer::MoveSelection(int speedCells, int angleCells) {
  if (!picture_)
    return;
  const SweepGrid& level = picture_->table.header.grid;
  std::int64_t i = level.speed.count / 2;
  std::int64_t j = level.angle.count / 2;
  if (selected_) {
    i = NearestIndex(level.speed, Units(selected_->speed, level.speed.decimals)) + speedCells;
    j = NearestIndex(level.angle, Units(selected_->angle, level.angle.decimals)) + angleCells;
  }
  i = std::clamp<std::int64_t>(i, 0, level.speed.count - 1);
  j = std::clamp<std::int64_t>(j, 0, level.angle.count - 1);
  const GridPoint p = level.Point(level.IndexOf({i, j}));
  selected_ = StartValues{p.speed, p.angle};
}

std::optional<std::int64_t> MapExplorer::SelectedGridIndex() const {
  if (!selected_)
    return std::nullopt;
  const SweepGrid& g = Top().grid;
  const std::int64_t su = Units(selected_->speed, g.speed.decimals);
  const std::int64_t au = Units(selected_->angle, g.angle.decimals);
  const std::int64_t i = NearestIndex(g.speed, su);
  const std::int64_t j = NearestIndex(g.angle, au);
  if (g.speed.first + i * g.speed.step != su || g.angle.first + j * g.angle.step != au)
    return std::nullopt;
  return g.IndexOf({i, j});
}

std::optional<SweepRow> MapExplorer::SelectedRow() const {
  const std::optional<std::int64_t> k = SelectedGridIndex();
  if (!k)
    return std::nullopt;
  return Row(*k);
}

}  // namespace orvask
