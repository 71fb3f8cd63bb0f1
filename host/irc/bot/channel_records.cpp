/*
 * Keeps the bot's channel records in a std::list, whose elements never move, and indexes them by
 * pointer under the folded wire name and under the configured name. A change of CASEMAPPING, of
 * language settings or of which channels exist rebuilds both indexes from the list in its order,
 * refreshing the folded languages first because indexing reads them.
 */
#include "host/irc/bot/channel_records.h"

namespace distline::irc {

void BotChannel::Reset() {
  // Clears only where the bot stood on the connection; names, wire, language and the invited flag
  // stay.
  joined = awaitingTopic = false;
  joinWaits.reset();
  joinScheduled = banLogged = false;
  lineBeforeJoin.reset();
  awaitingCreation = false;
  topics = {};
}

BotChannel& ChannelRecords::Add(std::string name, std::string wire, bool invited) {
  // emplace_back on a list leaves the other records in place, so the pointers in both indexes stay
  // valid.
  BotChannel& channel = channels_.emplace_back();
  channel.name = std::move(name);
  channel.wire = std::move(wire);
  channel.invited = invited;
  if (invited) ++invitedCount_;
  Index(channel);
  return channel;
}

// The first channel of a key keeps it: emplace leaves a taken key alone.
void ChannelRecords::Index(BotChannel& channel) {
  byWire_.emplace(FoldName(channel.wire, mapping_), &channel);
  byName_.emplace(channel.name, &channel);
  // Reads foldedLanguages_, which must already be folded under mapping_.
  channel.language = LanguageOf(channel);
}

void ChannelRecords::Reindex() {
  byWire_.clear();
  byName_.clear();
  for (BotChannel& channel : channels_) Index(channel);
}

BotChannel* ChannelRecords::Find(std::string_view wireName, const ServerSupport& support) {
  // Refolds before folding the looked-up name, so both sides use one mapping.
  if (support.casemapping() != mapping_) Refold(support.casemapping());
  const auto found = byWire_.find(support.FoldedName(wireName));
  return found == byWire_.end() ? nullptr : found->second;
}

BotChannel* ChannelRecords::FindByName(std::string_view name) {
  // byName_ is keyed by std::string, so the view is copied for the look-up; names match exactly,
  // unfolded.
  const auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : found->second;
}

const BotChannel* ChannelRecords::FindByName(std::string_view name) const {
  const auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : found->second;
}

void ChannelRecords::Refold(Casemapping mapping) {
  mapping_ = mapping;
  // Languages first: Reindex sets each record's language from them.
  FoldLanguages();
  Reindex();
}

void ChannelRecords::SetLanguages(const std::map<std::string, Language>& languages) {
  languages_ = languages;
  FoldLanguages();
  Reindex();
}

void ChannelRecords::FoldLanguages() {
  foldedLanguages_.clear();
  for (const auto& [channel, language] : languages_) {
    // emplace keeps the first, so when two configured names fold alike, the one earlier in the
    // map's sorted order wins.
    foldedLanguages_.emplace(FoldName(channel, mapping_), language);
  }
}

std::optional<Language> ChannelRecords::LanguageOf(const BotChannel& channel) const {
  const auto found = foldedLanguages_.find(FoldName(channel.name, mapping_));
  if (found == foldedLanguages_.end()) return std::nullopt;
  return found->second;
}

void ChannelRecords::EraseInvited() {
  if (invitedCount_ == 0) return;
  std::erase_if(channels_, [](const BotChannel& channel) { return channel.invited; });
  invitedCount_ = 0;
  // Erasing leaves pointers in both indexes to records now gone; Reindex rebuilds them from what
  // remains.
  Reindex();
}

}  // namespace distline::irc
