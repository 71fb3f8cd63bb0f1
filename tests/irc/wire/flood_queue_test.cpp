/*
 * Covers FloodQueue, a token bucket that lets a burst of lines go at once and then one line per
 * interval, on a clock the fixture moves by hand. Push adds a line with an optional tag, and its
 * third argument joins the line to the piece the previous line began. PopReady hands out lines
 * while tokens allow, and NextReadyTime says when the next one may go. Replace, Withdraw and Holds
 * manage one waiting TOPIC per channel. When the queue is full, tagged chatter is dropped newest
 * first, a whole piece at a time, and counted for TakeDroppedChatter.
 */
#include "host/irc/wire/flood_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace distline::irc {
namespace {

using namespace std::chrono_literals;

// A queue on a clock that moves only when the test says so.
class FloodQueueTest : public testing::Test {
 protected:
  FloodQueue MakeQueue(std::size_t burst, std::chrono::milliseconds interval,
                       std::size_t capacity = 64) {
    // The clock reads now_, so Advance moves time for any queue the fixture makes. The capacity
    // defaults to 64 lines.
    return FloodQueue({burst, interval, capacity}, [this] { return now_; });
  }

  std::vector<std::string> PopAllReady(FloodQueue& queue) {
    std::vector<std::string> lines;
    while (auto line = queue.PopReady()) lines.push_back(*line);
    return lines;
  }

  void Advance(std::chrono::milliseconds step) { now_ += step; }

  // Every line after the first sets the flag that ties it to the first line's piece.
  static void PushPiece(FloodQueue& queue, std::vector<std::string> lines, const LineTag& tag) {
    for (std::size_t i = 0; i < lines.size(); ++i) queue.Push(lines[i], tag, i > 0);
  }

  FloodQueue::TimePoint now_{};
};

TEST_F(FloodQueueTest, BurstThenOneLinePerInterval) {
  FloodQueue queue = MakeQueue(3, 2000ms);
  for (const char* line : {"1", "2", "3", "4", "5"}) ASSERT_TRUE(queue.Push(line));
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(queue.NextReadyTime(), now_ + 2000ms);
  Advance(1999ms);
  EXPECT_TRUE(PopAllReady(queue).empty());
  Advance(1ms);
  EXPECT_EQ(PopAllReady(queue), std::vector<std::string>{"4"});
  Advance(2000ms);
  EXPECT_EQ(PopAllReady(queue), std::vector<std::string>{"5"});
  EXPECT_FALSE(queue.NextReadyTime().has_value());
}

// The bucket holds at most burst tokens, so a 60 s silence refills 2, not 60.
TEST_F(FloodQueueTest, IdleTimeRefillsUpToTheBurstOnly) {
  FloodQueue queue = MakeQueue(2, 1000ms);
  queue.Push("a");
  queue.Push("b");
  EXPECT_EQ(PopAllReady(queue).size(), 2u);
  Advance(60s);  // a long silence earns no more than a full bucket
  for (const char* line : {"c", "d", "e"}) queue.Push(line);
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(queue.NextReadyTime(), now_ + 1000ms);
}

// Refill keeps its 1000 ms steps from when the bucket emptied. After 2500 ms two tokens have
// arrived, and the third comes at 3000 ms, 500 ms from now.
TEST_F(FloodQueueTest, PartialRefillKeepsTheIntervalGrid) {
  FloodQueue queue = MakeQueue(3, 1000ms);
  for (int i = 0; i < 6; ++i) queue.Push(std::to_string(i));
  EXPECT_EQ(PopAllReady(queue).size(), 3u);
  Advance(2500ms);  // two tokens earned, half of the next one on its way
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(queue.NextReadyTime(), now_ + 500ms);
}

// With capacity 2 the third Push fails and the line is not kept.
TEST_F(FloodQueueTest, FullQueueRefusesLines) {
  FloodQueue queue = MakeQueue(1, 1000ms, 2);
  EXPECT_TRUE(queue.Push("a"));
  EXPECT_TRUE(queue.Push("b"));
  EXPECT_FALSE(queue.Push("c"));
  EXPECT_EQ(PopAllReady(queue), std::vector<std::string>{"a"});
  Advance(1000ms);
  EXPECT_EQ(PopAllReady(queue), std::vector<std::string>{"b"});  // "c" was refused
}

// Answers and help give way when the queue is full; a TOPIC also goes
// before them, other lines keep their place.
TEST_F(FloodQueueTest, FullQueueDropsChatterFirst) {
  const LineTag answer{LineTag::Kind::Answer, "#a"};
  // The three chatter lines fill capacity 3. Replace drops the newest, answer 2, for the TOPIC,
  // and the NOTICE then drops help. What leaves is the TOPIC first, then answer 1 and the NOTICE
  // in order.
  FloodQueue queue = MakeQueue(1, 1000ms, 3);
  EXPECT_TRUE(queue.Push("answer 1", answer));
  EXPECT_TRUE(queue.Push("help", {LineTag::Kind::Help, "#a"}));
  EXPECT_TRUE(queue.Push("answer 2", answer));
  EXPECT_FALSE(queue.Push("answer 3", answer)) << "chatter makes no room for chatter";
  EXPECT_EQ(queue.TakeDroppedChatter(), 0u);
  EXPECT_EQ(queue.Replace({LineTag::Kind::Topic, "#a"}, "TOPIC #a :A-1m-B"),
            FloodQueue::Placed::Queued);
  EXPECT_TRUE(queue.Push("NOTICE #a :that move was lost"));
  EXPECT_EQ(queue.TakeDroppedChatter(), 2u) << "the newest chatter went first";
  EXPECT_EQ(queue.TakeDroppedChatter(), 0u);
  std::vector<std::string> sent;
  for (int step = 0; step < 3; ++step, Advance(1000ms)) {
    for (std::string& line : PopAllReady(queue)) sent.push_back(std::move(line));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"TOPIC #a :A-1m-B", "answer 1",
                                            "NOTICE #a :that move was lost"}));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(queue.Push("NOTICE #a :" + std::to_string(i)));
  EXPECT_FALSE(queue.Push("NOTICE #a :no chatter to drop")) << "other lines are refused when full";
}

// The lines of one picture leave together: after a burst they wait until
// the bucket holds a token for each, then go as one burst, and a move
// queued meanwhile goes in front of them but never between them.
TEST_F(FloodQueueTest, PictureAfterABurstLeavesInOnePiece) {
  const LineTag picture{LineTag::Kind::Map, "#a"};
  // The three chat lines use the burst. The picture needs three tokens, so it waits until 6000 ms,
  // although one token is back at 2000 ms. The answer pushed after it waits for the next token.
  FloodQueue queue = MakeQueue(3, 2000ms);
  for (const char* line : {"chat 1", "chat 2", "chat 3"}) queue.Push(line);
  PushPiece(queue, {"labels", "ruler", "positions"}, picture);
  queue.Push("answer", {LineTag::Kind::Answer, "#a"});
  EXPECT_EQ(PopAllReady(queue).size(), 3u);
  EXPECT_EQ(queue.NextReadyTime(), now_ + 6000ms) << "three tokens for three lines";
  Advance(4000ms);
  EXPECT_TRUE(PopAllReady(queue).empty()) << "two tokens do not start a piece of three";
  Advance(2000ms);
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"labels", "ruler", "positions"}));
  Advance(2000ms);
  EXPECT_EQ(PopAllReady(queue), std::vector<std::string>{"answer"});
}

// With h1 and h2 sent, h3 and h4 still go before the TOPIC, one per second.
TEST_F(FloodQueueTest, MoveNeverSplitsAPieceThatBeganToLeave) {
  const LineTag history{LineTag::Kind::Answer, "alice"};
  FloodQueue queue = MakeQueue(2, 1000ms);
  PushPiece(queue, {"h1", "h2", "h3", "h4"}, history);
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"h1", "h2"}));
  queue.Push("TOPIC #a :A-1m-B", {LineTag::Kind::Topic, "#a"});
  std::vector<std::string> sent;
  for (int step = 0; step < 4; ++step, Advance(1000ms)) {
    for (std::string& line : PopAllReady(queue)) sent.push_back(std::move(line));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"h3", "h4", "TOPIC #a :A-1m-B"}));
}

// Capacity 5 is filled by the single line, the three-line picture and the first NOTICE. Room for
// the second NOTICE comes from the newest droppable piece, the whole picture, while the older line
// tagged as a map stays.
TEST_F(FloodQueueTest, FullQueueDropsTheNewestPieceWhole) {
  const LineTag picture{LineTag::Kind::Map, "#a"};
  FloodQueue queue = MakeQueue(1, 1000ms, 5);
  queue.Push("answer", {LineTag::Kind::Map, "#a"});
  PushPiece(queue, {"labels", "ruler", "positions"}, picture);
  queue.Push("NOTICE #a :a move was lost");
  EXPECT_TRUE(queue.Push("NOTICE #a :another"));
  EXPECT_EQ(queue.TakeDroppedChatter(), 3u);
  EXPECT_FALSE(queue.HoldsLine("labels")) << "no half picture stays behind";
  EXPECT_TRUE(queue.HoldsLine("answer"));
}

// Clear removes the lines but keeps the spent token count, so c waits for the next refill.
TEST_F(FloodQueueTest, ClearKeepsTheBucketSpent) {
  FloodQueue queue = MakeQueue(1, 1000ms);
  queue.Push("a");
  queue.Push("b");
  EXPECT_EQ(PopAllReady(queue).size(), 1u);
  queue.Clear();
  queue.Push("c");  // a reconnect must not reset the pacing
  EXPECT_FALSE(queue.PopReady().has_value());
  Advance(1000ms);
  EXPECT_EQ(queue.PopReady(), "c");
}

LineTag Topic(std::string channel) { return {LineTag::Kind::Topic, std::move(channel)}; }

// Replace queues a TOPIC, swaps it for one already waiting for the same channel, or drops it when
// the queue is full with nothing to drop. Only lines that actually leave reach the watcher, so the
// replaced and withdrawn TOPICs never appear. With burst 1, the 10 s wait still releases one line.
TEST_F(FloodQueueTest, NewerTopicTakesTheWaitingOnesPlace) {
  FloodQueue queue = MakeQueue(1, 2000ms, 3);
  std::vector<std::string> departed;
  queue.WatchDepartures(
      [&departed](std::string_view line, const LineTag&) { departed.emplace_back(line); });
  EXPECT_EQ(queue.Replace(Topic("#a"), "TOPIC #a :1"), FloodQueue::Placed::Queued);
  EXPECT_EQ(queue.Replace(Topic("#b"), "TOPIC #b :1"), FloodQueue::Placed::Queued);
  EXPECT_TRUE(queue.Push("NOTICE #a :hi"));
  EXPECT_EQ(queue.Replace(Topic("#a"), "TOPIC #a :2"), FloodQueue::Placed::Replaced);
  EXPECT_EQ(queue.Replace(Topic("#c"), "TOPIC #c :1"), FloodQueue::Placed::Dropped);
  EXPECT_TRUE(queue.Holds(Topic("#b")));
  EXPECT_EQ(queue.Withdraw(Topic("#b")), 1u);
  EXPECT_FALSE(queue.Holds(Topic("#b")));
  Advance(10s);
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"TOPIC #a :2"}));
  Advance(2s);
  EXPECT_EQ(PopAllReady(queue), (std::vector<std::string>{"NOTICE #a :hi"}));
  EXPECT_EQ(departed, (std::vector<std::string>{"TOPIC #a :2", "NOTICE #a :hi"}));
}

}  // namespace
}  // namespace distline::irc
