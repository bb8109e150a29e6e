// The game's looping clips, as shipped, join without a click: where a loop runs from its
// last sample back to its first, the wave steps no further than it does between nearly
// any two neighbours inside the clip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kAssets = DUSTLINE_ASSETS_DIR;

// The clips of looping sources, and the music the gameplay's looping music source plays.
void collectLoops(const json& node, std::set<std::string>& clips) {
  if (node.is_object()) {
    if (node.value("type", "") == "AudioSource" && node.value("loop", false) && node.contains("clip"))
      clips.insert(node["clip"].get<std::string>());
    if (auto songs = node.find("bgMusics"); songs != node.end())
      for (const json& song : *songs) clips.insert(song.get<std::string>());
  }
  if (node.is_structured())
    for (const json& child : node) collectLoops(child, clips);
}

std::set<std::string> loopingClips() {
  std::set<std::string> clips;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "scenes"))
    if (entry.path().extension() == ".json") {
      std::ifstream in(entry.path());
      collectLoops(json::parse(in), clips);
    }
  return clips;
}

std::vector<std::int16_t> samples(const fs::path& wav) {
  SDL_AudioSpec format{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(wav.string().c_str(), &format, &data, &length)) return {};
  EXPECT_EQ(format.format, AUDIO_S16LSB) << wav;
  EXPECT_EQ(format.channels, 1) << wav;
  std::vector<std::int16_t> out(length / 2);
  std::copy_n(reinterpret_cast<const std::int16_t*>(data), out.size(), out.begin());
  SDL_FreeWAV(data);
  return out;
}

TEST(LoopSeamTest, EveryLoopingClipJoinsItsEndToItsStartAsItsNeighboursJoin) {
  std::set<std::string> clips = loopingClips();
  ASSERT_TRUE(clips.count("Audio/Engine") && clips.count("Audio/Tyres")) << "the car's loops are found in the scenes";
  for (const std::string& clip : clips) {
    std::vector<std::int16_t> wave = samples(kAssets / "resources" / (clip + ".wav"));
    ASSERT_GT(wave.size(), 100u) << clip;
    std::vector<int> steps;
    for (size_t i = 1; i < wave.size(); ++i) steps.push_back(std::abs(wave[i] - wave[i - 1]));
    std::sort(steps.begin(), steps.end());
    int usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(wave.front() - wave.back()), usual) << clip << " clicks where it loops";
  }
}

}  // namespace
