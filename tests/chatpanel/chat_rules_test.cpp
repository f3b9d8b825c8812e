// The chat panel's rules without drawing: linked text with hostile input,
// date separators over clock changes, media tiles, the GIF address rule,
// the keyed list model under republished lists, the file opener, the SMS
// counter and the emoji table with its search and recents.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <vector>

#include "app/app_deep_linking.h"
#include "chat_format.h"
#include "chat_message_model.h"
#include "chat_tools.h"
#include "data_providers/media/media_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "emoji_model.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"
#include "sms_counter.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using zori::LinkPiece;

namespace {

// Runs the test body in a local time zone of its own.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) : _old(qgetenv("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  ~ZoneScope() {
    if (_old.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", _old);
    tzset();
  }

 private:
  QByteArray _old;
};

QString links(const QString& text) {
  QStringList out;
  for (const LinkPiece& p : zori::parseLinks(text))
    if (p.type) out << p.address;
  return out.join(u" ; ");
}

}  // namespace

TEST(LinkedText, PatternsAsATableOfCases) {
  struct Case {
    QString text, expected;
  };
  const std::vector<Case> cases = {
      {u"write to anna@example.com today"_s, u"mailto:anna@example.com"_s},
      // A local part outside ASCII cannot be opened: no link. A host of any script opens in its ASCII form.
      {u"Ірина: підтримка@example.ua"_s, QString()},
      {u"пишіть: anna@приклад.ua"_s, u"mailto:anna@xn--80aikifvh.ua"_s},
      {u"магазин.ua/товар"_s, u"http://xn--80aairftm.ua/%D1%82%D0%BE%D0%B2%D0%B0%D1%80"_s},
      // The whole address: its port, its user, any host when the scheme is written.
      {u"open http://shop.example.com:18081/page.html?x=1&y=2 please"_s, u"http://shop.example.com:18081/page.html?x=1&y=2"_s},
      {u"shop.example.com:8080/cart"_s, u"http://shop.example.com:8080/cart"_s},
      {u"http://host.example:18081/page.html?q=1"_s, u"http://host.example:18081/page.html?q=1"_s},
      {u"http://user@host.example.com/orders"_s, u"http://user@host.example.com/orders"_s},
      {u"see https://shop.example.com/a?b=1&c=2 now"_s, u"https://shop.example.com/a?b=1&c=2"_s},
      {u"see example.com/path/x"_s, u"http://example.com/path/x"_s},
      {u"www.example.org"_s, u"http://www.example.org"_s},
      {u"HTTP://EXAMPLE.COM"_s, u"http://example.com"_s},
      {u"the site example.ua/track/1"_s, u"http://example.ua/track/1"_s},
      {u"call 050 123 4567"_s, u"tel:050%20123%204567"_s},
      {u"call 050-123-4567"_s, u"tel:050-123-4567"_s},
      {u"call 050.123.4567"_s, u"tel:050.123.4567"_s},
      {u"call +1 (555) 123-4567"_s, u"tel:+1%20(555)%20123-4567"_s},
      {u"a name.unknowntld is no address"_s, QString()},
      // Letters of any script are word characters: a word is linked whole or not at all.
      {u"приветexample.com"_s, u"http://xn--example-igg1a2a0fm3a.com"_s},
      {u"x.comб"_s, QString()},
      {u"слово example.com"_s, u"http://example.com"_s},
      {u"12345"_s, QString()},
      // A path ends at a quote or an angle bracket.
      {u"<https://a.example.com/x>"_s, u"https://a.example.com/x"_s},
      {u"\"https://a.example.com/y\"z"_s, u"https://a.example.com/y"_s},
      // Punctuation after an address is the sentence's, not the address's.
      {u"Order here: https://shop.example.com, then call us"_s, u"https://shop.example.com"_s},
      {u"(details: https://example.com)"_s, u"https://example.com"_s},
      {u"Look at https://example.com/a?x=1&y=2!"_s, u"https://example.com/a?x=1&y=2"_s},
      {u"first https://example.com/p; then more"_s, u"https://example.com/p"_s},
      {u"see example.com/path, or so"_s, u"http://example.com/path"_s},
      {u"(example.org/x)."_s, u"http://example.org/x"_s},
      {u"read https://example.com/page. Thanks"_s, u"https://example.com/page"_s},
      // Brackets that belong to the address stay in it.
      {u"https://en.example.org/wiki/Tone_(music), ok"_s, u"https://en.example.org/wiki/Tone_(music)"_s},
  };
  // Every address drawn as a link is one the opener opens.
  ChatTools::setDryRun(true);
  ChatTools tools;
  for (const Case& c : cases) {
    EXPECT_EQ(links(c.text), c.expected) << c.text.toStdString();
    if (!c.expected.isEmpty()) EXPECT_TRUE(tools.openLink(c.expected)) << c.expected.toStdString();
  }
}

TEST(LinkedText, BlanksAndLongTextsAreKeptAsWritten) {
  ChatTools tools;
  // Runs of blanks and leading blanks are not folded.
  EXPECT_TRUE(tools.linkedText(u"  a   b"_s, Qt::black).contains(u"white-space:pre-wrap"_s));
  // A text of a megabyte (words, links, numbers) is cut into pieces that
  // join back to it, each at most 2000 characters, at a blank, never inside
  // a surrogate pair; a run without blanks is cut too.
  QString big;
  while (big.size() < 1024 * 1024) big += u"word https://shop.example.com/a?b=1&c=2 050 123 4567 😀 "_s;
  big += QString(7000, u'x') + u"😀"_s.repeated(2000);
  const QList<int> ends = zori::textPieceEnds(big);
  ASSERT_GT(ends.size(), 300);
  EXPECT_EQ(ends.last(), big.size());
  int at = 0;
  QString joined;
  for (int end : ends) {
    ASSERT_GT(end, at);
    ASSERT_LE(end - at, 2000);
    EXPECT_FALSE(big[end - 1].isHighSurrogate()) << end;
    joined += big.mid(at, end - at);
    at = end;
  }
  EXPECT_EQ(joined, big);
  EXPECT_TRUE(big[ends[0] - 1].isSpace());
  EXPECT_EQ(zori::textPieceEnds(u"short"_s), QList<int>{5});
  EXPECT_EQ(zori::textPieceEnds(QString()), QList<int>{0});
}

TEST(LinkedText, HostileMarkupShowsAsTextAndAddressesCannotBreakOut) {
  const QString img = u"<img src=x onerror=alert(1)>"_s;
  const QString rich = zori::linkedRichText(img, Qt::black);
  EXPECT_FALSE(rich.contains(u"<img"_s));
  EXPECT_TRUE(rich.contains(u"&lt;img src=x onerror=alert(1)&gt;"_s));

  const QString js = uR"x(<a href="javascript:alert(1)">click</a>)x"_s;
  const QString jsRich = zori::linkedRichText(js, Qt::black);
  EXPECT_FALSE(jsRich.contains(u"href=\"javascript"_s));
  EXPECT_TRUE(jsRich.contains(u"&lt;a href=&quot;javascript:alert(1)&quot;&gt;click&lt;/a&gt;"_s));

  // A link is made of the matched piece alone, percent-encoded and escaped.
  const QString tricky = u"go to example.com/a&b=<x> ok"_s;
  const QString trickyRich = zori::linkedRichText(tricky, Qt::black);
  EXPECT_TRUE(trickyRich.contains(u"<a href=\"http://example.com/a&amp;b=\""_s)) << trickyRich.toStdString();
  EXPECT_TRUE(trickyRich.contains(u"&lt;x&gt; ok"_s));
  EXPECT_EQ(zori::linkAddress(ParsedType::URL, u"example.com/\u00e4 b"_s), u"http://example.com/%C3%A4%20b"_s);
  EXPECT_EQ(zori::linkedRichText(u"a\nb"_s, Qt::black), u"a<br>b"_s);
}

TEST(LinkedText, LinksOpenThroughTheSafeOpenerAndPhoneNumbersDialHere) {
  ChatTools::setDryRun(true);
  ChatTools tools;
  QSignalSpy opened(&tools, &ChatTools::opened);
  // The client's own telephony receives the numbers (its link handler dials them).
  QStringList dialled;
  auto handler = std::make_shared<VoIPHandler>();
  handler->onNumber = [&](const QString& number) { dialled << number; };
  appDeepLinking().addVoIPHandler(handler);
  struct Case {
    QString address;
    bool opens;
    QString openedAs;  // what was opened or dialled ("" when refused)
  };
  const QList<Case> cases = {
      {u"mailto:a@example.com"_s, true, u"mailto:a@example.com"_s},
      {u"https://example.com"_s, true, u"https://example.com"_s},
      {u"http://shop.example.com/catalog?page=2"_s, true, u"http://shop.example.com/catalog?page=2"_s},
      {u"tel:050-123-4567"_s, true, u"tel:0501234567"_s},
      {u"tel:%2B38%20(050)%20123-4567"_s, true, u"tel:380501234567"_s},
      {u"mailto:not an address"_s, false, {}},
      {u"mailto:a@b"_s, false, {}},
      {u"http://"_s, false, {}},
      {u"javascript:alert(1)"_s, false, {}},
      {u"file:///etc/passwd"_s, false, {}},
      {u"/etc/passwd"_s, false, {}},
      {u"tel:"_s, false, {}},
      {u"tel:sip-admin"_s, false, {}},  // only a phone number is dialled from a message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    dialled.clear();
    opened.clear();
    EXPECT_EQ(tools.openLink(c.address), c.opens);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][1].toBool(), c.opens);
    if (c.opens) EXPECT_EQ(opened[0][0].toUrl().toString(QUrl::FullyEncoded), c.openedAs);
    if (c.address.startsWith(u"tel:"_s) && c.opens)
      EXPECT_EQ(dialled, QStringList{c.openedAs.mid(4)});
    else
      EXPECT_TRUE(dialled.isEmpty());
  }
  handler->onNumber = nullptr;
}

TEST(DateSeparators, DaysAndHoursOverClockChanges) {
  ZoneScope zone("Europe/Kyiv");
  const QTimeZone kyiv("Europe/Kyiv");
  auto at = [&](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), kyiv); };
  struct Case {
    QDateTime older, newer;
    SeparatorFrequency f;
    bool expected;
    const char* what;
  };
  const std::vector<Case> cases = {
      {at(2026, 12, 15, 10, 0), at(2026, 12, 15, 10, 10), SeparatorFrequency::days, false, "ten minutes apart"},
      {at(2026, 12, 15, 23, 55), at(2026, 12, 16, 0, 5), SeparatorFrequency::days, true, "over midnight"},
      {at(2026, 12, 15, 10, 59), at(2026, 12, 15, 11, 1), SeparatorFrequency::hours, true, "over an hour"},
      {at(2026, 12, 15, 11, 1), at(2026, 12, 15, 11, 58), SeparatorFrequency::hours, false, "in one hour"},
      // 25 October 2026 has 25 hours (the clock goes back), 29 March 2026 has 23.
      {at(2026, 10, 25, 0, 30), at(2026, 10, 25, 23, 50), SeparatorFrequency::days, false, "the long day"},
      {at(2026, 10, 24, 23, 30), at(2026, 10, 25, 0, 10), SeparatorFrequency::days, true, "into the long day"},
      {at(2026, 10, 25, 23, 30), at(2026, 10, 26, 0, 10), SeparatorFrequency::days, true, "out of the long day"},
      {at(2026, 3, 28, 23, 30), at(2026, 3, 29, 0, 10), SeparatorFrequency::days, true, "into the short day"},
      {at(2026, 3, 29, 12, 0), at(2026, 3, 30, 0, 5), SeparatorFrequency::days, true, "out of the short day"},
      {at(2026, 3, 29, 0, 5), at(2026, 3, 29, 23, 55), SeparatorFrequency::days, false, "the short day"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zori::shouldShowDateSeparator(&c.older, c.newer, c.f), c.expected) << c.what;
  // The hour the clock repeats: 03:30 summer time and 03:10 winter time are an hour apart.
  const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()).toSecsSinceEpoch());
  const QDateTime again = first.addSecs(40 * 60 + 3600);
  EXPECT_TRUE(zori::shouldShowDateSeparator(&first, again, SeparatorFrequency::hours));
  // The oldest message gets one; a message without a readable time none.
  const QDateTime t = at(2026, 12, 15, 10, 0);
  EXPECT_TRUE(zori::shouldShowDateSeparator(nullptr, t, SeparatorFrequency::days));
  EXPECT_FALSE(zori::shouldShowDateSeparator(nullptr, QDateTime(), SeparatorFrequency::days));
  EXPECT_FALSE(zori::shouldShowDateSeparator(&t, QDateTime(), SeparatorFrequency::days));
}

TEST(DateSeparators, TextByHowFarBackTheDayIs) {
  const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));  // a Thursday
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(QDate(2026, 12, 17), QTime(9, 5)), now), u"09:05"_s);
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(QDate(2026, 12, 15), QTime(9, 5)), now), u"Tue 09:05"_s);
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(QDate(2026, 12, 10), QTime(9, 5)), now), u"10 Dec 09:05"_s);
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(QDate(2026, 11, 17), QTime(9, 5)), now), u"17 Nov 09:05"_s);
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(QDate(2025, 12, 17), QTime(9, 5)), now), u"17 Dec 2025, 09:05"_s);
  EXPECT_EQ(zori::dateSeparatorText(QDateTime(), now), QString());
}

TEST(MediaTiles, WhatEachMediaShows) {
  auto media = [](auto change) {
    ChatMedia m;
    m.fileName = u"photo.jpg"_s;
    m.type = MediaType::image;
    m.url = u"/tmp/photo.jpg"_s;
    change(m);
    return zori::mediaTile(m);
  };
  struct Case {
    QVariantMap tile;
    QString kind;
    int icon;
    const char* what;
  };
  const std::vector<Case> cases = {
      {media([](ChatMedia&) {}), u"image"_s, 0, "a local picture"},
      {media([](ChatMedia& m) { m.url.reset(); }), u"placeholder"_s, 0, "no address yet"},
      {media([](ChatMedia& m) { m.fileName = u"logo.SVG"_s; }), u"file"_s, 59397, "a vector picture"},
      {media([](ChatMedia& m) { m.mimeType = MimeRecord{MediaType::video, u"webm"_s}; }), u"file"_s, 59397, "webm typed as image"},
      {media([](ChatMedia& m) { m.isLottie = true; }), u"lottie"_s, 0, "a sticker"},
      {media([](ChatMedia& m) { m.error = u"e"_s; m.isProcessing = true; }), u"error"_s, 59404, "error wins"},
      {media([](ChatMedia& m) { m.isProcessing = true; }), u"processing"_s, 59403, "processing"},
      {media([](ChatMedia& m) { m.type = MediaType::file; m.isUploading = true; m.progress = 0.4; }), u"file"_s, 59402, "sending"},
      {media([](ChatMedia& m) { m.type = MediaType::video; m.needDownload = true; }), u"file"_s, 59394, "to download"},
      {media([](ChatMedia& m) { m.type = MediaType::audio; }), u"file"_s, 59393, "audio"},
      {media([](ChatMedia& m) { m.type = MediaType::video; }), u"file"_s, 59399, "video"},
      {media([](ChatMedia& m) { m.type = MediaType::file; }), u"file"_s, 59409, "no mime: a file"},
      {media([](ChatMedia& m) { m.type = MediaType::file; m.mimeType = MimeRecord{MediaType::file, u"pdf"_s}; }), u"file"_s, 59409, "a document"},
      {media([](ChatMedia& m) { m.url = u"https://media.example.com/a.gif"_s; }), u"image"_s, 0, "a GIF address"},
      {media([](ChatMedia& m) { m.url = u"http://localhost/a.gif"_s; }), u"link"_s, 0, "a loopback name"},
      {zori::mediaTile(ChatMedia::gif(u"media.example.com/cat.gif"_s)), u"image"_s, 0, "a GIF address without a scheme"},
      {media([](ChatMedia& m) { m.url = u"media.example.com/cat.gif"_s; }), u"link"_s, 0, "a relative path"},
      {media([](ChatMedia& m) { m.type = MediaType::file; m.needDownload = true; m.isUploading = true; }), u"file"_s, 59402,
       "downloading"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.tile.value(u"kind"_s).toString(), c.kind) << c.what;
    if (c.icon) {
      EXPECT_EQ(c.tile.value(u"icon"_s).toInt(), c.icon) << c.what;
    }
  }
  const QVariantMap sending = cases[7].tile;
  EXPECT_TRUE(sending[u"ring"_s].toBool());
  EXPECT_TRUE(sending[u"dimmed"_s].toBool());
  EXPECT_DOUBLE_EQ(sending[u"progress"_s].toDouble(), 0.4);
  // A file tile without a status shows only its name.
  const QVariantMap noStatus = media([](ChatMedia& m) { m.type = MediaType::file; m.sizeText = u"1 KB"_s; });
  EXPECT_FALSE(noStatus[u"sizeText"_s].isValid());
  const QVariantMap err = cases[5].tile;
  EXPECT_EQ(err[u"statusText"_s].toString(), u"Error"_s);
  EXPECT_EQ(cases[6].tile[u"statusText"_s].toString(), u"Processing..."_s);
  EXPECT_EQ(cases[6].tile[u"sizeText"_s].toString(), u"..."_s);
  // Nothing named by a message becomes a local path: without a scheme a GIF
  // address is fetched over https, and shows as written when it cannot be.
  const QVariantMap noScheme = cases[15].tile;
  EXPECT_EQ(noScheme[u"source"_s].toString(), u"https://media.example.com/cat.gif"_s);
  EXPECT_EQ(noScheme[u"fetchLink"_s].toString(), u"media.example.com/cat.gif"_s);
  EXPECT_FALSE(cases[16].tile.contains(u"source"_s));
  EXPECT_EQ(cases[16].tile[u"fetchLink"_s].toString(), u"media.example.com/cat.gif"_s);
  // A file being downloaded is dimmed as one being sent.
  EXPECT_TRUE(cases[17].tile[u"dimmed"_s].toBool());
}

TEST(MediaTiles, ANameCannotPassForAnotherFileType) {
  // A right-to-left override would show "invoice\u202etxt.desktop" as "invoicepotksed.txt".
  const QString lying = u"invoice‮txt.desktop"_s;
  ChatMedia m;
  m.fileName = lying;
  EXPECT_EQ(zori::mediaTile(m)[u"fileName"_s].toString(), u"invoicetxt.desktop"_s);
  EXPECT_EQ(media_paths::safeFileName(lying), u"invoicetxt.desktop"_s);
  EXPECT_EQ(zori::withoutBidiControls(u"a‎b‏c‪d‫e‬f‭g⁦h⁧i⁨j⁩k؜l"_s),
            u"abcdefghijkl"_s);
  // Other format characters of a name stay (an emoji's joiner).
  EXPECT_EQ(media_paths::safeFileName(u"👩‍💻.png"_s), u"👩‍💻.png"_s);
  // Zero-width characters go; a line separator is no part of a name.
  EXPECT_EQ(media_paths::safeFileName(u"in\u200Bvo\u2060ice\uFEFF.pdf"_s), u"invoice.pdf"_s);
  EXPECT_EQ(media_paths::safeFileName(u"two\u2028lines\u2029.txt"_s), u"two_lines_.txt"_s);
}

TEST(MediaTiles, GifAddressesThatAreFetched) {
  struct Case {
    const char* address;
    bool fetched;
  };
  const std::vector<Case> cases = {
      {"https://media.example.com/a.gif", true},  {"http://media.example.com/a.gif", true},
      {"file:///etc/passwd", false},              {"ftp://example.com/a.gif", false},
      {"http://localhost/a.gif", false},          {"http://LOCALHOST./a.gif", false},
      {"http://x.localhost/a.gif", false},        {"http://ip6-localhost/a.gif", false},
      {"http://user@media.example.com/a.gif", false}, {"https:///a.gif", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zori::isFetchableGifAddress(QString::fromLatin1(c.address)), c.fetched) << c.address;
}

TEST(MediaTiles, PublicAddressesOnly) {
  struct Case {
    const char* address;
    bool fetched;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", false},  {"127.255.1.2", false},      {"0.0.0.0", false},        {"0.1.2.3", false},
      {"10.1.2.3", false},   {"172.16.0.1", false},       {"172.31.255.255", false}, {"192.168.1.10", false},
      {"169.254.1.1", false}, {"100.64.0.1", false},      {"100.127.255.1", false},  {"::1", false},
      {"::", false},         {"fc00::1", false},          {"fd12:3456::1", false},   {"fe80::1", false},
      {"febf::1", false},    {"::ffff:127.0.0.1", false}, {"::ffff:10.0.0.1", false}, {"::ffff:192.168.0.1", false},
      {"8.8.8.8", true},     {"172.32.0.1", true},        {"100.128.0.1", true},     {"192.169.0.1", true},
      {"11.0.0.1", true},    {"2001:db8::1", true},       {"fec0::1", true},         {"::ffff:8.8.4.4", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zori::isPublicAddress(QHostAddress(QString::fromLatin1(c.address))), c.fetched) << c.address;
  EXPECT_FALSE(zori::isPublicAddress(QHostAddress()));
}

namespace {
ChatUserPtr user(const char* id, const char* name) {
  auto u = std::make_shared<ChatUser>();
  u->id = QString::fromLatin1(id);
  u->firstName = QString::fromLatin1(name);
  return u;
}
ChatMessage message(const ChatUserPtr& u, int id, const QDateTime& at, const QString& text = QString()) {
  ChatMessage m;
  m.user = u;
  m.createdAt = at;
  m.text = text.isNull() ? u"message %1"_s.arg(id) : text;
  m.customProperties = QVariantMap{{u"id"_s, QString::number(id)}};
  return m;
}
}  // namespace

TEST(MessageModel, AProgressReportTouchesOneRowAndPagesInsertWithoutAReset) {
  const auto me = user("m", "Olena");
  const auto client = user("c", "Maria");
  const QDateTime base(QDate(2026, 12, 15), QTime(9, 0));
  QList<ChatMessage> list;  // newest first
  for (int i = 0; i < 50; ++i) list.prepend(message(i % 3 ? client : me, i, base.addSecs(i * 60)));
  ChatMessage withMedia = message(client, 100, base.addSecs(51 * 60), u""_s);
  ChatMedia pic;
  pic.fileName = u"photo.jpg"_s;
  pic.type = MediaType::image;
  pic.isUploading = true;
  pic.progress = 0.0;
  pic.url = u"/tmp/photo.jpg"_s;
  withMedia.medias = QList<ChatMedia>{pic};
  list.prepend(withMedia);

  ChatMessageModel model;
  model.setCurrentUserId(u"m"_s);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
  model.setMessages(list);
  ASSERT_EQ(model.rowCount(), 51);
  EXPECT_EQ(inserts.size(), 1);

  for (int step = 1; step <= 100; ++step) {
    (*list[0].medias)[0].progress = step / 100.0;
    model.setMessages(list);
  }
  EXPECT_EQ(resets.size(), 0);
  EXPECT_EQ(changes.size(), 100);
  for (const auto& c : changes) {
    EXPECT_EQ(c[0].toModelIndex().row(), 0);
    EXPECT_EQ(c[1].toModelIndex().row(), 0);
  }
  EXPECT_DOUBLE_EQ(model.mediaAt(0, 0)[u"progress"_s].toDouble(), 1.0);

  // The same list again changes nothing.
  changes.clear();
  model.setMessages(list);
  EXPECT_EQ(changes.size(), 0);

  // An older page goes in at the oldest end as one insertion; the row that
  // was oldest loses its separator and learns its older neighbour.
  QList<ChatMessage> older;
  for (int i = -20; i < 0; ++i) older.prepend(message(client, i, base.addSecs(i * 60)));
  inserts.clear();
  changes.clear();
  model.setMessages(list + older);
  EXPECT_EQ(resets.size(), 0);
  ASSERT_EQ(inserts.size(), 1);
  EXPECT_EQ(inserts[0][1].toInt(), 51);
  EXPECT_EQ(inserts[0][2].toInt(), 70);
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(model.rowCount(), 71);
  EXPECT_EQ(model.data(model.index(70), ChatMessageModel::AfterSeparatorRole).toBool(), true);
  EXPECT_EQ(model.data(model.index(50), ChatMessageModel::AfterSeparatorRole).toBool(), false);

  // A new message at the newest end; a removed one leaves as a removal.
  inserts.clear();
  QList<ChatMessage> newer = list + older;
  newer.prepend(message(me, 200, base.addSecs(60 * 60), u"hello"_s));
  newer.removeAt(10);
  model.setMessages(newer);
  EXPECT_EQ(resets.size(), 0);
  EXPECT_EQ(inserts.size(), 1);
  EXPECT_EQ(removes.size(), 1);
  EXPECT_EQ(model.data(model.index(0), ChatMessageModel::TextRole).toString(), u"hello"_s);
  EXPECT_TRUE(model.data(model.index(0), ChatMessageModel::OwnRole).toBool());
}

TEST(MessageModel, NeighboursRunsAndATimeThatCannotBeRead) {
  const auto a = user("a", "Anna");
  const auto me = user("m", "Olena");
  const QDateTime base(QDate(2026, 12, 15), QTime(9, 0));
  // Oldest to newest: a, a, a, me; then a message without a time.
  QList<ChatMessage> list = {message(me, 4, base.addSecs(240)), message(a, 3, base.addSecs(180)),
                             message(a, 2, base.addSecs(120)), message(a, 1, base.addSecs(60))};
  list.insert(1, message(a, 9, QDateTime(), u"no time"_s));
  ChatMessageModel model;
  model.setCurrentUserId(u"m"_s);
  model.setMessages(list);
  ASSERT_EQ(model.rowCount(), 5);
  auto val = [&](int row, int role) { return model.data(model.index(row), role); };
  // The unreadable time sorts to the oldest end and shows no time.
  EXPECT_EQ(val(4, ChatMessageModel::TextRole).toString(), u"no time"_s);
  EXPECT_EQ(val(4, ChatMessageModel::TimeTextRole).toString(), QString());
  EXPECT_FALSE(val(4, ChatMessageModel::AfterSeparatorRole).toBool());
  EXPECT_TRUE(val(3, ChatMessageModel::AfterSeparatorRole).toBool());  // the oldest with a time
  // Rows 3, 2, 1 are Anna's run (oldest to newest), row 0 is own.
  EXPECT_FALSE(val(1, ChatMessageModel::NextSameAuthorRole).toBool());
  EXPECT_TRUE(val(2, ChatMessageModel::NextSameAuthorRole).toBool());
  EXPECT_TRUE(val(2, ChatMessageModel::PreviousSameAuthorRole).toBool());
  EXPECT_TRUE(val(1, ChatMessageModel::PreviousSameAuthorRole).toBool());
  EXPECT_TRUE(val(0, ChatMessageModel::OwnRole).toBool());
  EXPECT_FALSE(val(1, ChatMessageModel::OwnRole).toBool());
  EXPECT_EQ(val(1, ChatMessageModel::TimeTextRole).toString(), u"09:03"_s);
}

// A message that arrives in a long chat builds its own row and the
// neighbours that see it; every other row stays the value it was (so its
// delegate keeps its bindings), and the rows come out as a fresh build of
// the same list would. A list with nothing in common with the shown one
// replaces it in one reset.
TEST(MessageModel, AChangeBuildsOnlyTheRowsItTouches) {
  const auto me = user("m", "Olena");
  const auto client = user("c", "Maria");
  const QDateTime base(QDate(2026, 12, 14), QTime(20, 0));  // the list crosses a midnight
  auto at = [&](double i) { return base.addSecs(qint64(i * 600)); };
  QList<ChatMessage> start;  // newest first, runs of two per author
  for (int i = 0; i < 40; ++i) start.prepend(message(i % 4 < 2 ? client : me, i, at(i)));

  struct Case {
    const char* name;
    std::function<void(QList<ChatMessage>&)> change;
    int built;                    // rows built again
    int insertedAt = -1;          // the one insertion's first row, if any
    int insertedCount = 0;
    int removed = 0;
    bool reset = false;
  };
  const std::vector<Case> cases = {
      {"a newest message", [&](auto& l) { l.prepend(message(client, 100, at(40))); }, 2, 0, 1},
      {"a newest message of the same author as the newest",
       [&](auto& l) { l.prepend(message(l.first().user, 100, at(40))); }, 2, 0, 1},
      {"three newest in one list", [&](auto& l) {
         for (int k = 0; k < 3; ++k) l.prepend(message(client, 100 + k, at(40 + k)));
       }, 4, 0, 3},
      {"a message merged in between two", [&](auto& l) { l.insert(10, message(me, 100, at(29.5))); }, 3, 10, 1},
      {"a message across the midnight", [&](auto& l) { l.insert(16, message(me, 100, at(23.9))); }, 3, 16, 1},
      {"an older page", [&](auto& l) {
         for (int i = -1; i >= -10; --i) l.append(message(client, i, at(i)));
       }, 11, 40, 10},
      {"an edited text", [&](auto& l) { l[5].text = u"edited"_s; }, 1},
      {"a message gone (an echo its copy replaced)", [&](auto& l) { l.removeAt(7); }, 2, -1, 0, 1},
      {"the same messages again, as another list", [&](auto& l) { l = QList<ChatMessage>(l.cbegin(), l.cend()); }, 0},
      {"the newest out of order at the end", [&](auto& l) { l.append(message(client, 100, at(40))); }, 2, 0, 1},
      {"another dialog", [&](auto& l) {
         l.clear();
         for (int i = 0; i < 30; ++i) l.prepend(message(client, 500 + i, at(i)));
       }, 30, -1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatMessageModel model;
    model.setCurrentUserId(u"m"_s);
    model.setMessages(start);
    ASSERT_EQ(model.rowCount(), 40);
    QList<ChatMessage> list = start;
    c.change(list);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    const int builtBefore = model.rowsBuilt();
    model.setMessages(list);
    EXPECT_EQ(model.rowsBuilt() - builtBefore, c.built);
    EXPECT_EQ(resets.size(), c.reset ? 1 : 0);
    EXPECT_EQ(moves.size(), 0);
    if (c.insertedAt >= 0) {
      ASSERT_EQ(inserts.size(), 1);
      EXPECT_EQ(inserts[0][1].toInt(), c.insertedAt);
      EXPECT_EQ(inserts[0][2].toInt(), c.insertedAt + c.insertedCount - 1);
    } else {
      EXPECT_EQ(inserts.size(), 0);
    }
    EXPECT_EQ(removes.size(), c.removed);

    ChatMessageModel fresh;
    fresh.setCurrentUserId(u"m"_s);
    fresh.setMessages(list);
    ASSERT_EQ(model.rowCount(), fresh.rowCount());
    for (int r = 0; r < fresh.rowCount(); ++r) EXPECT_EQ(model.get(r), fresh.get(r)) << "row " << r;
  }
}

// A burst of new messages (or a catch-up) makes as many new rows at the
// newest end in one list: the view would make a delegate for each in one
// layout pass. They go in a few at a time, a frame apart, the oldest first;
// a newer list meanwhile takes the place of the rest, and the rows end as a
// fresh build of the newest list.
TEST(MessageModel, ManyNewestMessagesGoInAFewRowsAFrame) {
  const auto me = user("m", "Olena");
  const auto client = user("c", "Maria");
  const QDateTime base(QDate(2026, 12, 15), QTime(9, 0));
  QList<ChatMessage> list;
  for (int i = 0; i < 40; ++i) list.prepend(message(i % 3 ? client : me, i, base.addSecs(i * 60)));
  ChatMessageModel model;
  model.setCurrentUserId(u"m"_s);
  model.setMessages(list);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  for (int i = 40; i < 55; ++i) list.prepend(message(client, i, base.addSecs(i * 60)));
  model.setMessages(list);
  ASSERT_EQ(inserts.size(), 1);
  const int first = inserts[0][2].toInt() - inserts[0][1].toInt() + 1;
  EXPECT_LE(first, 4);
  EXPECT_EQ(model.rowCount(), 40 + first);
  // The oldest of the new ones, next to what was shown.
  EXPECT_EQ(model.data(model.index(0), ChatMessageModel::TextRole).toString(), u"message %1"_s.arg(39 + first));
  // A newer list before the rest went in.
  for (int i = 55; i < 60; ++i) list.prepend(message(me, i, base.addSecs(i * 60)));
  model.setMessages(list);
  ASSERT_TRUE(testing_support::waitUntil([&] { return model.rowCount() == 60; }, 5000));
  EXPECT_GT(inserts.size(), 3);
  for (const auto& in : inserts) EXPECT_LE(in[2].toInt() - in[1].toInt() + 1, 4);
  EXPECT_EQ(resets.size(), 0);
  ChatMessageModel fresh;
  fresh.setCurrentUserId(u"m"_s);
  fresh.setMessages(list);
  for (int r = 0; r < fresh.rowCount(); ++r) EXPECT_EQ(model.get(r), fresh.get(r)) << "row " << r;
  // A list of its own (another dialog) replaces the rest that waited.
  for (int i = 60; i < 70; ++i) list.prepend(message(me, i, base.addSecs(i * 60)));
  model.setMessages(list);
  QList<ChatMessage> other = {message(client, 900, base)};
  model.setMessages(other);
  testing_support::spin(100);
  EXPECT_EQ(model.rowCount(), 1);
}

TEST(FileOpener, AllowedFilesOpenOthersShowTheirFolder) {
  ChatTools::setDryRun(true);
  ChatTools tools;
  QSignalSpy opened(&tools, &ChatTools::opened);
  QTemporaryDir dir;
  auto make = [&](const QString& name) {
    QFile f(dir.path() + u'/' + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return f.fileName();
  };
  const QString pdf = make(u"contract v2.pdf"_s);
  const QString script = make(u"run.sh"_s);
  const QString desktop = make(u"evil.desktop"_s);
  const QString upper = make(u"PHOTO.JPG"_s);
  EXPECT_TRUE(tools.openFile(pdf));
  EXPECT_EQ(opened.last()[0].toUrl(), QUrl::fromLocalFile(pdf));
  EXPECT_TRUE(tools.openFile(QUrl::fromLocalFile(upper).toString()));
  EXPECT_EQ(opened.last()[0].toUrl(), QUrl::fromLocalFile(upper));
  for (const QString& other : {script, desktop}) {
    EXPECT_TRUE(tools.openFile(other));
    EXPECT_EQ(opened.last()[0].toUrl(), QUrl::fromLocalFile(dir.path())) << other.toStdString();
  }
  // Missing files, relative and Windows-like paths open nothing.
  EXPECT_FALSE(tools.openFile(dir.path() + u"/gone.pdf"_s));
  EXPECT_FALSE(tools.openFile(u"contract v2.pdf"_s));
  EXPECT_FALSE(tools.openFile(u"C:\\Users\\x\\a.pdf"_s));
  EXPECT_FALSE(tools.openFile(u"$(touch /tmp/x).pdf"_s));
  EXPECT_FALSE(opened.last()[1].toBool());
}

TEST(SmsLabel, CountsAndTheLockAtSixParts) {
  struct Case {
    QString text;
    int count, parts;
    bool locked;
  };
  const std::vector<Case> cases = {
      {QString(), 0, 0, false},
      {QString(160, u'a'), 160, 1, false},
      {QString(161, u'a'), 161, 2, false},
      {QString(918, u'a'), 918, 6, false},
      {QString(919, u'a'), 919, 7, true},
      {QString(159, u'a') + u"€"_s, 161, 2, false},
      {QString(70, u'ж'), 70, 1, false},
      {QString(71, u'ж'), 71, 2, false},
      {QString(402, u'ж'), 402, 6, false},
      {QString(403, u'ж'), 403, 7, true},
      {u"ж["_s, 2, 1, false},
      {u"😀"_s, 2, 1, false},
  };
  SmsCounter counter;
  for (const Case& c : cases) {
    counter.setText(c.text);
    EXPECT_EQ(counter.textCount(), c.count) << c.text.size();
    EXPECT_EQ(counter.smsCount(), c.parts) << c.text.size();
    EXPECT_EQ(counter.limitExceeded(), c.locked) << c.text.size();
  }
}

TEST(Emoji, TheTableFromTheUnicodeData) {
  const auto& table = EmojiModel::table();
  ASSERT_GT(table.size(), 1000);
  const std::vector<std::pair<QString, QString>> first = {
      {u"😀"_s, u"Grinning Face"_s},
      {u"😃"_s, u"Grinning Face With Big Eyes"_s},
      {u"😄"_s, u"Grinning Face With Smiling Eyes"_s},
      {u"😁"_s, u"Beaming Face With Smiling Eyes"_s},
      {u"😆"_s, u"Grinning Squinting Face"_s},
      {u"😅"_s, u"Grinning Face With Sweat"_s},
      {u"🤣"_s, u"Rolling on the Floor Laughing"_s},
      {u"😂"_s, u"Face With Tears of Joy"_s},
  };
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(table[int(i)].emoji, first[i].first);
    EXPECT_EQ(table[int(i)].name, first[i].second);
    EXPECT_TRUE(table[int(i)].tones.isEmpty());
    EXPECT_EQ(table[int(i)].category, u"smileys"_s);
  }
  QStringList categories;
  for (const EmojiEntry& e : table) {
    if (categories.isEmpty() || categories.last() != e.category) categories << e.category;
    EXPECT_NE(e.emoji, u"🇺🇦"_s);  // no flags
  }
  EXPECT_EQ(categories, (QStringList{u"smileys"_s, u"animals"_s, u"foods"_s, u"activities"_s, u"travel"_s,
                                     u"objects"_s, u"symbols"_s}));
  const auto wave = std::find_if(table.begin(), table.end(), [](const EmojiEntry& e) { return e.emoji == u"👋"_s; });
  ASSERT_NE(wave, table.end());
  EXPECT_EQ(wave->tones.size(), 5);
}

TEST(Emoji, SearchInTheUsersLanguageAndRecentsKeptAfterARestart) {
  EmojiModel model;
  struct Case {
    const char* language;
    QString query, expected;
  };
  const std::vector<Case> cases = {
      {"en", u"grinning"_s, u"😀"_s},   {"uk", u"серце"_s, u"❤️"_s},    {"ru", u"сердце"_s, u"❤️"_s},
      {"bg", u"сърце"_s, u"❤️"_s},      {"pl", u"serce"_s, u"❤️"_s},    {"uk", u"cat"_s, u"🐱"_s},
      {"en", u"THUMBS"_s, u"👍"_s},
  };
  for (const Case& c : cases) {
    model.setLanguage(QString::fromLatin1(c.language));
    model.setQuery(c.query);
    QStringList found;
    for (int i = 0; i < model.rowCount(); ++i) found << model.emojiAt(i);
    EXPECT_TRUE(found.contains(c.expected)) << c.language << " " << c.query.toStdString() << " -> "
                                            << found.mid(0, 10).join(u' ').toStdString();
  }
  model.setQuery(u"zzzzqqq"_s);
  EXPECT_EQ(model.rowCount(), 0);
  model.setQuery(QString());

  QTemporaryDir dir;
  const QString file = dir.path() + u"/preferences.json"_s;
  {
    PreferencesLocalStorage store(file);
    testing_support::run(store.init());
    EmojiRecents::setStorage(&store);
    model.setCategory(u"recent"_s);
    EXPECT_EQ(model.rowCount(), 0);
    for (int i = 0; i < 60; ++i) model.addRecent(EmojiModel::table()[i].emoji);
    model.addRecent(u"👋🏽"_s);
    model.addRecent(u"😀"_s);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.emojiAt(0), u"😀"_s);
    EXPECT_EQ(model.emojiAt(1), u"👋🏽"_s);
    testing_support::run(store.flush());
    EmojiRecents::setStorage(nullptr);
  }
  PreferencesLocalStorage again(file);
  testing_support::run(again.init());
  EmojiRecents::setStorage(&again);
  EmojiModel restarted;
  EXPECT_EQ(restarted.category(), u"recent"_s);  // the picker opens on the recent tab
  ASSERT_EQ(restarted.rowCount(), 50);
  EXPECT_EQ(restarted.emojiAt(0), u"😀"_s);
  EXPECT_EQ(restarted.emojiAt(1), u"👋🏽"_s);
  EmojiRecents::setStorage(nullptr);
}

TEST(Emoji, TheRunsStoreKeepsTheRecentsAndTheInterfaceLanguageIsSearched) {
  // No store handed to the picker: the store of the run (the repositories') keeps the recents.
  QTemporaryDir dir;
  const QString file = dir.path() + u"/preferences.json"_s;
  auto store = std::make_shared<PreferencesLocalStorage>(file);
  testing_support::run(store->init());
  ASSERT_FALSE(RepositoryList::isBuilt());
  RepositoryList::build(store);
  EmojiRecents::clearMemory();
  {
    EmojiModel picker;
    picker.addRecent(u"🐱"_s);
    picker.addRecent(u"❤️"_s);
  }
  testing_support::run(store->flush());
  // The next start reads the file anew.
  PreferencesLocalStorage again(file);
  testing_support::run(again.init());
  EmojiRecents::setStorage(&again);
  EmojiModel restarted;
  ASSERT_GE(restarted.rowCount(), 2);
  EXPECT_EQ(restarted.emojiAt(0), u"❤️"_s);
  EXPECT_EQ(restarted.emojiAt(1), u"🐱"_s);
  EmojiRecents::setStorage(nullptr);

  // The search follows the interface language the user chose, not the system's.
  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"uk"_s));
  EmojiModel search;
  EXPECT_EQ(search.language(), u"uk"_s);
  search.setQuery(u"серце"_s);
  QStringList found;
  for (int i = 0; i < search.rowCount(); ++i) found << search.emojiAt(i);
  EXPECT_TRUE(found.contains(u"❤️"_s)) << found.mid(0, 10).join(u' ').toStdString();
  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"pl"_s));
  EXPECT_EQ(search.language(), u"pl"_s);
  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"en"_s));
}

TEST(Emoji, BackspaceRemovesOneCharacterAsTheReaderSeesIt) {
  EmojiModel model;
  struct Case {
    QString text;
    int expectedStart;
  };
  const std::vector<Case> cases = {
      {u"ab"_s, 1},
      {u"a😀"_s, 1},                  // a surrogate pair
      {u"a❤️"_s, 1},                  // with its variation selector
      {u"a👋🏽"_s, 1},                 // with a skin tone
      {u"a👩‍💻"_s, 1},                 // joined
      {u"a🇺🇦"_s, 1},                 // a flag's pair
      {u"e\u0301"_s, 0},              // a letter with its combining mark
      {QString(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(model.graphemeStartBefore(c.text, int(c.text.size())), c.expectedStart) << c.text.toStdString();
  EXPECT_EQ(model.graphemeStartBefore(u"😀😀"_s, 2), 0);
}

TEST(MessageModel, ATapFindsItsOwnMessageWhenTwoShareAKey) {
  const auto client = user("c", "Maria");
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-600);
  ChatMessage withFile = message(client, 3, t0.addSecs(30), u"the file"_s);
  ChatMedia media;
  media.fileName = u"invoice.pdf"_s;
  withFile.medias = QList<ChatMedia>{media};
  // Newest first: the message of id 4 twice (a push event and its page), above the one with the file.
  const QList<ChatMessage> list = {message(client, 4, t0.addSecs(40)), message(client, 4, t0.addSecs(40)), withFile,
                                   message(client, 1, t0)};
  ChatMessageModel model;
  model.setMessages(list);
  ASSERT_EQ(model.rowCount(), 3);
  for (int r = 0; r < model.rowCount(); ++r) {
    ASSERT_TRUE(model.messageAt(r));
    EXPECT_EQ(u"id:"_s + model.messageAt(r)->customProperties->value(u"id"_s).toString(),
              model.data(model.index(r), ChatMessageModel::IdRole).toString())
        << r;
  }
  // The tile's row is the message with the file.
  ASSERT_TRUE(model.messageAt(1)->medias);
  EXPECT_EQ(model.messageAt(1)->medias->first().fileName, u"invoice.pdf"_s);
}
