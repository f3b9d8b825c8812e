// Both stores over a real preferences file in a temporary folder: round trips,
// what the encrypted file shows, the device check, the key's keeping, the
// migration of earlier files, and bad input.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data_providers/app_info_data_provider.h"
#include "data_providers/encrypted_local_storage.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "repositories/app_info_repository.h"
#include "repositories/settings_repository.h"
#include "../desktop/private_bus.h"
#include "store_test_util.h"
#include "test_support.h"

using store_test::FakeSecretService;
using store_test::StderrCapture;
using testing_support::run;

namespace {

// Exercises the encrypted and the plain store through the data providers that the application
// reads and writes with. Opening a store twice in one test stands for a restart: the second object
// shares nothing with the first but the file, the key file and the fake secret service. A write is
// visible in memory at once and reaches the disk later, so a test waits for the writes before it
// reads or edits the file. Changes to the device, the service or the file are made between two
// openings, and take effect at the next one.
const QString kSecret = QStringLiteral("S3cret-Pa55");

// Goes through the account's JSON, nulls included, so the round trips also cover absent values.
// Each call builds an equal user, which lets tests compare what they read with a fresh one.
User storedUser() {
  const Json account = Json::parse(R"({"id": 42, "kongAuthKey": "kong-1", "employeeFio": "Olena Petrenko",
    "lumoId": null, "extensionNumber": "101", "staffId": 5, "userId": 9, "server": "s1",
    "registrationServer": "sip.voxline.local", "host": "demo.voxline.local", "departments": [],
    "sipForZvx": ["101"], "apiToken": null, "userSocialNetworkId": null})");
  return User::fromAccount(Account::fromJson(account), AppStatus::online, QStringLiteral("olena"), kSecret,
                           QStringLiteral("sip-pass"), QStringLiteral("101"), std::nullopt, std::nullopt,
                           LoginType::credentials);
}

// Some fields are set so that a record read back can be told from the defaults that the repository
// gives when nothing is stored. The ringtone's name is also looked for in the encrypted file.
Settings sampleSettings() {
  Settings s;
  s.applicationSettings.lang = QStringLiteral("uk");
  s.notificationsAndSoundsSettings.ringtoneFileName = QStringLiteral("my-ringtone.wav");
  return s;
}

// A missing or unreadable file gives the same empty array as an empty one, so a check that
// something is absent from the content first needs a check that there is content.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder first, because some tests write a file before any store has been opened. A
// failed ASSERT here leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

class StoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Outlives each store a test opens, so a key saved by one is found by the next.
  std::shared_ptr<FakeSecretService> service = std::make_shared<FakeSecretService>();
  QString device = QStringLiteral("device-A");

  // The data folder does not exist in a new temporary folder, so the store has to create it on its
  // first write.
  QString filePath() const { return dir.path() + QStringLiteral("/data/preferences.json"); }
  QString keyFilePath() const { return dir.path() + QStringLiteral("/data/store.key"); }

  // When set, the store reaches `service` through it, as the client reaches the desktop's keyring.
  std::shared_ptr<keystore::SecretService> keeper;

  // Builds a new store on every call and returns when init() has finished. The key comes through
  // keeper if one is set, otherwise straight from service.
  std::shared_ptr<EncryptedLocalStorage> open() {
    EncryptedLocalStorage::Options o;
    o.filePath = filePath();
    o.keys = std::make_shared<keystore::KeyStore>(keeper ? keeper : service, QStringLiteral("localStorageKey"),
                                                  keyFilePath());
    // Copied, so a later change of device affects the next opening and not a store that is already
    // open.
    const QString id = device;
    o.deviceId = [id] { return id; };
    auto store = std::make_shared<EncryptedLocalStorage>(std::move(o));
    run(store->init());
    return store;
  }
  // Uses the same path as the encrypted store, so tests remove the file before they change from
  // one kind to the other.
  std::shared_ptr<PreferencesLocalStorage> openPlain() {
    auto store = std::make_shared<PreferencesLocalStorage>(filePath());
    run(store->init());
    return store;
  }
  // Parsing throws on a missing or empty file, so pending writes must have finished first.
  Json fileJson() { return Json::parse(readFile(filePath()).toStdString()); }
};

}  // namespace

TEST_F(StoreTest, FirstStartMakesTheControlEntriesAndReadsNothing) {
  auto store = open();
  // The provider reports nothing when no record exists; the defaults are added by the repository
  // above it.
  EXPECT_FALSE(SettingsDataProvider(store).getSettings());
  run(store->flush());
  const Json file = fileJson();
  EXPECT_TRUE(file.contains("app.st"));
  EXPECT_TRUE(file.contains("app.tt"));
  // Just the two control entries: a read that finds nothing must not leave an entry behind.
  EXPECT_EQ(file.size(), 2u);
  // The 16 bytes of the IV as hex give 32 characters. The key on the next line is also 32 long,
  // but in raw bytes.
  EXPECT_EQ(file["app.st"].get<std::string>().size(), 32u);
  EXPECT_EQ(service->secrets.value(QStringLiteral("localStorageKey")).size(), 32);
  EXPECT_FALSE(QFile::exists(keyFilePath())) << "no key file while the secret service answers";
}

TEST_F(StoreTest, BothStoresRoundTripAndReadTheirWritesAtOnce) {
  for (bool encrypted : {true, false}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    QFile::remove(filePath());
    // The explicit base type is needed: the two store pointers do not convert to each other, so
    // the conditional would have no common type.
    std::shared_ptr<LocalStorage> store = encrypted ? std::shared_ptr<LocalStorage>(open()) : openPlain();
    SettingsRepository settings(std::make_shared<SettingsDataProvider>(store));
    UserDataProvider users(store);
    EXPECT_EQ(settings.getSettings(), Settings::defaultState());
    settings.setSettings(sampleSettings());
    users.setUser(storedUser());
    // Before the file write has finished.
    EXPECT_EQ(settings.getSettings(), sampleSettings());
    EXPECT_EQ(users.getUser(), storedUser());
    // The second store reads only the file, so anything still waiting to be written would look
    // lost.
    store->waitForWrites();
    store.reset();

    std::shared_ptr<LocalStorage> again = encrypted ? std::shared_ptr<LocalStorage>(open()) : openPlain();
    EXPECT_EQ(SettingsDataProvider(again).getSettings(), sampleSettings());
    EXPECT_EQ(UserDataProvider(again).getUser(), storedUser());
    // Each provider clears its own record, and the reads that follow go through new providers on
    // the same store.
    UserDataProvider(again).clear();
    SettingsDataProvider(again).clear();
    EXPECT_FALSE(UserDataProvider(again).getUser());
    EXPECT_FALSE(SettingsDataProvider(again).getSettings());
  }
}

TEST_F(StoreTest, TheEncryptedFileShowsNoNameOrValue) {
  auto store = open();
  SettingsDataProvider(store).setSettings(sampleSettings());
  UserDataProvider(store).setUser(storedUser());
  AppInfoDataProvider(store).setAppInfo({"Voxline", "1.0.0", "main", "abc", "linux"});
  run(store->flush());
  const QByteArray raw = readFile(filePath());
  ASSERT_FALSE(raw.isEmpty());
  // The list mixes entry names, a field name and values, because names are encrypted as well as
  // contents.
  for (const char* word : {"settings", "_user", "app_info", "S3cret-Pa55", "olena", "my-ringtone", "Voxline", "lang"})
    EXPECT_FALSE(raw.contains(word)) << word;
  const Json file = fileJson();
  for (auto it = file.begin(); it != file.end(); ++it) EXPECT_TRUE(QString::fromStdString(it.key()).startsWith("app."));
  // The plain store shows them.
  QFile::remove(filePath());
  auto plain = openPlain();
  SettingsDataProvider(plain).setSettings(sampleSettings());
  plain->waitForWrites();
  // The counter-check: in the plain file the name can be found, so the searches above look for the
  // right thing.
  EXPECT_TRUE(readFile(filePath()).contains("app.settings"));
}

TEST_F(StoreTest, EveryWriteDrawsANewIvUnderTheSameName) {
  auto store = open();
  const Json value = {{"a", 1}};
  store->set(QStringLiteral("k"), value);
  // The name has to come out the same each time, or a stored value could not be found again. Only
  // the value gets a new IV, so equal contents do not look equal in the file.
  const QString name = store->entryName(QStringLiteral("k"));
  store->waitForWrites();
  const std::string one = fileJson()[name.toStdString()];
  store->set(QStringLiteral("k"), value);
  store->waitForWrites();
  const std::string two = fileJson()[name.toStdString()];
  EXPECT_NE(one, two);
  EXPECT_EQ(store->entryName(QStringLiteral("k")), name);
  EXPECT_EQ(store->get(QStringLiteral("k")), value);
}

TEST_F(StoreTest, AValueIsUnreadableWithAnotherKey) {
  const QByteArray k1 = StoreCipher::randomBytes(32), k2 = StoreCipher::randomBytes(32), iv = StoreCipher::randomBytes(16);
  const QByteArray data = StoreCipher(k1).encrypt("{\"password\":\"S3cret-Pa55\"}", iv);
  EXPECT_EQ(StoreCipher(k1).decrypt(data, iv), QByteArray("{\"password\":\"S3cret-Pa55\"}"));
  const auto other = StoreCipher(k2).decrypt(data, iv);
  // Decrypting with the wrong key usually fails, but may by chance yield meaningless bytes, so
  // both results are accepted as long as the text does not appear.
  EXPECT_TRUE(!other || !other->contains("S3cret"));

  // A file opened with another key: nothing of it is read, and the store works on.
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  // The service still answers with a key of the right length, so only the file's content can show
  // that it is not the one the file was written with.
  service->secrets[QStringLiteral("localStorageKey")] = k2;
  auto store = open();
  EXPECT_FALSE(UserDataProvider(store).getUser());
  SettingsDataProvider(store).setSettings(sampleSettings());
  EXPECT_EQ(SettingsDataProvider(store).getSettings(), sampleSettings());
}

TEST_F(StoreTest, ADeviceCheckMismatchClearsTheWholeFile) {
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  Json file = fileJson();
  // An entry the store never wrote shows that a mismatch empties the whole file and not just the
  // known records.
  file["foreign.entry"] = "kept by nobody";
  writeFile(filePath(), QByteArray::fromStdString(file.dump()));

  device = QStringLiteral("device-B");  // the file was copied to another computer
  auto store = open();
  EXPECT_FALSE(UserDataProvider(store).getUser());
  store->waitForWrites();
  const Json after = fileJson();
  EXPECT_FALSE(after.contains("foreign.entry"));
  // The two left are the control entries, made anew for this device.
  EXPECT_EQ(after.size(), 2u);
}

TEST_F(StoreTest, ADamagedIvEntryCountsAsUnreadableAndOrphansNothing) {
  // Digits outside ASCII pass a generic digit test and a hex decoder skips
  // them, which gave another IV: every entry stayed in the file, unreachable.
  for (const QString& damage : {QStringLiteral("\u0663"), QStringLiteral("\uFF13"), QStringLiteral("g")}) {
    SCOPED_TRACE(damage.toStdString());
    // Each round needs an empty folder, or the files set aside by earlier rounds would be counted
    // below, and a new key.
    QDir(QFileInfo(filePath()).absolutePath()).removeRecursively();
    service->secrets.clear();
    {
      auto store = open();
      UserDataProvider(store).setUser(storedUser());
      store->waitForWrites();
    }
    Json file = fileJson();
    QString iv = QString::fromStdString(file["app.st"].get<std::string>());
    // One character replaces another, so the text is still 32 long and a check of the length alone
    // would accept it.
    iv[5] = damage.at(0);
    file["app.st"] = iv.toStdString();
    writeFile(filePath(), QByteArray::fromStdString(file.dump()));
    const QByteArray before = readFile(filePath());

    auto store = open();
    EXPECT_FALSE(UserDataProvider(store).getUser());
    store->waitForWrites();
    const QStringList aside = QDir(QFileInfo(filePath()).absolutePath()).entryList({"preferences.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1) << "kept aside, not orphaned in place";
    // Compared byte by byte: the set-aside copy is the file as it was found, damage included.
    EXPECT_EQ(readFile(QFileInfo(filePath()).absolutePath() + "/" + aside.first()), before);
    EXPECT_EQ(fileJson().size(), 2u) << fileJson().dump();  // a fresh IV and check entry only
  }
}

TEST_F(StoreTest, AMissingCheckEntryFailsTheCheckAndTheFileIsKeptAside) {
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  Json file = fileJson();
  // The device and the key are unchanged here, so the absent entry is the only reason left to
  // refuse the file.
  file.erase("app.tt");
  const QByteArray withoutCheck = QByteArray::fromStdString(file.dump());
  writeFile(filePath(), withoutCheck);
  auto store = open();
  // Deleting one entry does not defeat the device binding.
  EXPECT_FALSE(UserDataProvider(store).getUser());
  store->waitForWrites();
  EXPECT_TRUE(fileJson().contains("app.tt"));
  EXPECT_EQ(fileJson().size(), 2u);
  const QStringList aside = QDir(QFileInfo(filePath()).absolutePath()).entryList({"preferences.json.unreadable-*"});
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readFile(QFileInfo(filePath()).absolutePath() + "/" + aside.first()), withoutCheck);
}

TEST_F(StoreTest, AnUnansweringSecretServiceNeverWipesTheStore) {
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  const QByteArray before = readFile(filePath());
  // The existing file shows that a key was made earlier, so silence from the service must not be
  // taken for a first start. A new key would make the old entries unreadable.
  service->available = false;  // a locked keyring, say
  {
    // Set up before the store is opened, since the warning is printed during init().
    StderrCapture err;
    auto store = open();
    EXPECT_FALSE(store->persists());
    EXPECT_NE(err.text().indexOf(QStringLiteral("out of reach")), -1);
    EXPECT_FALSE(UserDataProvider(store).getUser());
    // This run still works, in memory.
    SettingsDataProvider(store).setSettings(sampleSettings());
    EXPECT_EQ(SettingsDataProvider(store).getSettings(), sampleSettings());
    // Gives any write that was queued by mistake the time to reach the file before it is compared.
    store->waitForWrites();
  }
  EXPECT_EQ(readFile(filePath()), before);
  // No substitute key may be written either: later openings would prefer it to the real one.
  EXPECT_FALSE(QFile::exists(keyFilePath()));
  service->available = true;
  auto store = open();
  EXPECT_EQ(UserDataProvider(store).getUser(), storedUser());
}

TEST_F(StoreTest, AKeyringThatAsksForItsPasswordIsWaitedForAndOneThatIsAbsentIsNot) {
  testing_support::PrivateBus bus;
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  // The keyring's daemon on the bus; its answers come from `service`.
  QDBusConnection keyring = bus.connect(QStringLiteral("keyring-stand-in"));
  ASSERT_TRUE(keyring.registerService(QStringLiteral("org.freedesktop.secrets")));
  // From here on open() reaches the service through this wrapper, which looks on the bus to tell a
  // keyring that is slow from one that is absent.
  keeper = std::make_shared<keystore::PatientSecretService>(
      service, std::make_shared<keystore::SessionBusPresence>(bus.address()));  // the client's 5 s limit
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  const QByteArray before = readFile(filePath());

  service->readDelayMs = 6000;  // the user takes 6 s to type the keyring's password
  QElapsedTimer clock;
  clock.start();
  {
    auto store = open();
    EXPECT_GE(clock.elapsed(), 5500) << "a coarse timer may fire 5 % early; past the 5 s limit all the same";
    EXPECT_TRUE(store->persists());
    EXPECT_EQ(UserDataProvider(store).getUser(), storedUser());
  }

  // No keyring daemon answers at all: out of reach after the limit, and the file is kept.
  keyring.unregisterService(QStringLiteral("org.freedesktop.secrets"));
  // Longer than the 6500 ms allowed below, so a store that waited for the answer would fail the
  // check, while one that gives up after 5 s passes.
  service->readDelayMs = 7000;
  clock.restart();
  {
    auto store = open();
    EXPECT_LT(clock.elapsed(), 6500);
    EXPECT_FALSE(store->persists());
    EXPECT_FALSE(UserDataProvider(store).getUser());
  }
  // About 5 s have passed, so 2 s more reach the moment the 7 s answer is due. It must not disturb
  // the closed store or its file.
  testing_support::spin(2000);  // the late answer comes and goes to nobody
  EXPECT_EQ(readFile(filePath()), before);
  service->readDelayMs = 0;
  // The keyring's name is still missing from the bus, but the answer now comes at once, and an
  // answer in time is enough.
  EXPECT_EQ(UserDataProvider(open()).getUser(), storedUser());
}

TEST_F(StoreTest, AKeyThatIsGoneKeepsTheOldFileAside) {
  {
    auto store = open();
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  const QByteArray before = readFile(filePath());
  // Unlike silence, a definite answer that there is no key lets the store make a new one, so the
  // old file is moved away instead of being left alone.
  service->secrets.clear();  // the service answers: no such key
  auto store = open();
  EXPECT_FALSE(UserDataProvider(store).getUser());
  SettingsDataProvider(store).setSettings(sampleSettings());
  store->waitForWrites();
  const QStringList aside = QDir(QFileInfo(filePath()).absolutePath()).entryList({"preferences.json.unreadable-*"});
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readFile(QFileInfo(filePath()).absolutePath() + "/" + aside.first()), before);
  // Opened once more, to show that the new key was saved and that the new file is a normal one.
  EXPECT_EQ(SettingsDataProvider(open()).getSettings(), sampleSettings());
}

TEST_F(StoreTest, WithoutASecretServiceTheKeyLivesInAUserOnlyFile) {
  // Here there is no earlier file, so nothing can be lost by making a key without the service, and
  // the store does persist.
  service->available = false;
  {
    auto store = open();
    EXPECT_TRUE(store->persists());
    UserDataProvider(store).setUser(storedUser());
    store->waitForWrites();
  }
  ASSERT_TRUE(QFile::exists(keyFilePath()));
  // Qt reports the current user's rights besides the owner's, so the user bits are masked out
  // first. What remains must be exactly read and write for the owner, with nothing for group or
  // others.
  EXPECT_EQ(QFileInfo(keyFilePath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(QFileInfo(filePath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_FALSE(readFile(keyFilePath()).isEmpty());
  EXPECT_EQ(UserDataProvider(open()).getUser(), storedUser());
  // Once the service answers again, the key file still wins: it holds the key the file was written with.
  service->available = true;
  EXPECT_EQ(UserDataProvider(open()).getUser(), storedUser());
  // The key is not copied to the service either, so there is one place that holds it.
  EXPECT_TRUE(service->secrets.isEmpty());
}

TEST_F(StoreTest, AnEarlierFileIsMigratedWithoutLoss) {
  for (bool legacyCheck : {false, true}) {
    SCOPED_TRACE(legacyCheck ? "check entry in the earlier form" : "check entry in the current form");
    service->secrets.clear();
    // An earlier file: the key in the key entry, every value under the name IV.
    const QByteArray key = StoreCipher::randomBytes(32), iv = StoreCipher::randomBytes(16);
    const StoreCipher c(key);
    // In the earlier form an entry is named by its encrypted key under the one IV of the file, in
    // Base64 after the prefix.
    auto name = [&](const QString& k) { return "app." + c.encrypt(k.toUtf8(), iv).toBase64().toStdString(); };
    auto legacyValue = [&](const Json& v) { return c.encrypt(QByteArray::fromStdString(v.dump()), iv).toBase64().toStdString(); };
    const QByteArray checkIv = StoreCipher::randomBytes(16);
    Json file = Json::object();
    // The key lay in the file itself, so whoever opened the file could read it; migration has to
    // move it out.
    file["app.ts"] = key.toBase64().toStdString();
    file["app.st"] = iv.toHex().toStdString();
    // The earlier check entry is encrypted under the IV of the names. The current one carries its
    // own: 16 bytes of IV, then the ciphertext, encoded together. Both hold the fixture's device
    // name, so the check passes.
    file["app.tt"] = legacyCheck ? c.encrypt("device-A", iv).toBase64().toStdString()
                                 : (checkIv + c.encrypt("device-A", checkIv)).toBase64().toStdString();
    file[name("_user")] = legacyValue(storedUser().toJson());
    file[name("settings")] = legacyValue(sampleSettings().toJson());
    writeFile(filePath(), QByteArray::fromStdString(file.dump()));

    auto store = open();
    EXPECT_EQ(UserDataProvider(store).getUser(), storedUser());
    EXPECT_EQ(SettingsDataProvider(store).getSettings(), sampleSettings());
    store->waitForWrites();
    EXPECT_FALSE(fileJson().contains("app.ts"));
    // The same key moves to the service. A newly drawn one would leave the old entries unreadable.
    EXPECT_EQ(service->secrets.value(QStringLiteral("localStorageKey")), key);
    store.reset();
    // The second opening no longer finds a key in the file, so it shows that the migrated file and
    // the moved key fit together.
    EXPECT_EQ(UserDataProvider(open()).getUser(), storedUser());
  }
}

TEST_F(StoreTest, BadEntriesReadAsNothingWithAnError) {
  for (bool encrypted : {true, false}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    QFile::remove(filePath());
    std::shared_ptr<LocalStorage> store = encrypted ? std::shared_ptr<LocalStorage>(open()) : openPlain();
    // An array is valid JSON but no record, so get() refuses it although it was stored without
    // complaint.
    store->set(QStringLiteral("list"), Json::array({1, 2}));
    // A section of the wrong type: the whole record is refused, the repository gives the defaults.
    Json bad = sampleSettings().toJson();
    // Text where a boolean belongs: one wrong field is enough to refuse all the settings, not only
    // its section.
    bad["voIPSettings"]["declineInbound"] = "yes";
    store->set(QStringLiteral("settings"), bad);
    StderrCapture err;
    EXPECT_FALSE(store->get(QStringLiteral("list")));
    EXPECT_FALSE(SettingsDataProvider(store).getSettings());
    EXPECT_EQ(SettingsRepository(std::make_shared<SettingsDataProvider>(store)).getSettings(), Settings::defaultState());
    const QString log = err.text();
    // The two marks show which layer refused: the store for the array, the provider for the record
    // with the wrong field.
    EXPECT_NE(log.indexOf(QStringLiteral(":get  ERROR:")), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral(":getSettings  ERROR:")), -1) << log.toStdString();
  }
  // Values damaged in the file itself.
  QFile::remove(filePath());
  auto store = open();
  // The names are asked from the store, so the damage lands on exactly the entries that the
  // providers will look up.
  const QString user = store->entryName(QStringLiteral("_user"));
  const QString settings = store->entryName(QStringLiteral("settings"));
  const QString info = store->entryName(QStringLiteral("app_info"));
  store->waitForWrites();
  Json file = fileJson();
  // Three kinds of damage: valid Base64 of 15 bytes, one fewer than an IV takes; text that is not
  // Base64; and a number where a string is expected.
  file[user.toStdString()] = QByteArray("random bytes \x01\x02").toBase64().toStdString();
  file[settings.toStdString()] = "not base64 at all ~~~";
  file[info.toStdString()] = 17;
  writeFile(filePath(), QByteArray::fromStdString(file.dump()));
  // Reads come from memory, so without a reload the edited file would not be seen.
  run(store->reload());
  EXPECT_FALSE(UserDataProvider(store).getUser());
  EXPECT_FALSE(SettingsDataProvider(store).getSettings());
  EXPECT_FALSE(AppInfoDataProvider(store).getAppInfo());
}

TEST_F(StoreTest, AFileThatDoesNotParseIsAFormatErrorAndNothingCrashes) {
  // A cut-off object, binary bytes, valid JSON that is an array, and an empty file. The last is
  // also an error: only a missing file counts as a first start.
  const std::vector<QByteArray> files = {QByteArray("{\"app.st\": \"00"), QByteArray("\x8f\x01\xff garbage", 12),
                                         QByteArray("[\"a\", \"b\"]"), QByteArray("")};
  for (const QByteArray& content : files) {
    SCOPED_TRACE(content.toStdString());
    for (bool encrypted : {true, false}) {
      writeFile(filePath(), content);
      std::shared_ptr<LocalStorage> store;
      if (encrypted) {
        // Built by hand because open() runs init() itself, and here init() is the call that must
        // throw.
        EncryptedLocalStorage::Options o;
        o.filePath = filePath();
        o.keys = std::make_shared<keystore::KeyStore>(service, QStringLiteral("k"), keyFilePath());
        store = std::make_shared<EncryptedLocalStorage>(std::move(o));
      } else {
        store = std::make_shared<PreferencesLocalStorage>(filePath());
      }
      EXPECT_THROW(run(store->init()), LocalStorageFormatError);
      EXPECT_EQ(readFile(filePath()), content) << "the file is the start-up probe's to repair";
    }
  }
}

TEST_F(StoreTest, AppInfoIsWrittenOnlyWhenMissingOrChanged) {
  auto store = open();
  AppInfoRepository repo(std::make_shared<AppInfoDataProvider>(store));
  const AppInfo build{"Voxline", "1.0.0", "main", "abc", "linux"};
  // The result tells whether a write took place: true for a missing record, false for an equal
  // one, true again when only the version differs.
  EXPECT_TRUE(repo.updateAppInfo(build));
  EXPECT_FALSE(repo.updateAppInfo(build));
  AppInfo next = build;
  next.version = QStringLiteral("1.0.1");
  EXPECT_TRUE(repo.updateAppInfo(next));
  EXPECT_EQ(repo.getAppInfo(), next);
  Json noCommit = build.toJson();
  // A record that lacks a field reads as nothing, so the next update treats it as missing and
  // writes it whole again.
  noCommit.erase("commit");
  store->set(QStringLiteral("app_info"), noCommit);
  EXPECT_FALSE(repo.getAppInfo());
  EXPECT_TRUE(repo.updateAppInfo(build));
}
