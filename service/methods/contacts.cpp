// Contacts, CRM and call history of the demo project: the mini-CRM's REST API
// (login with an expiring token, clients with Hydra paging, save, delete),
// staff and departments, the CRM integration's caller lookup, the visitor
// insight, the visitors on the site now, the calls list and the missed calls.
// Every endpoint checks the headers and query it needs and refuses a request
// without them. Writes change the served clients until the next reset.
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <set>

#include "registry.h"
#include "state.h"

namespace {

using service::HttpAnswer;
using service::json;
using service::Request;
using service::RpcCall;
using service::RpcError;
using service::State;

// A value that is not a string reads as empty text, so callers can compare fields without checking
// their type first. The price is that a null, a number and "" look alike; where an empty text must
// not count as a match, the caller tests for it separately, as accountByKey and login do.
QString qs(const json& j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString(); }
std::string str(const QString& q) { return q.toStdString(); }

// Reduces a phone to its digits so that numbers written differently can be compared: "+38 (050)
// 12" becomes "3805012". A text without digits gives an empty result, which callers have to handle
// before using it in a search, since every text contains the empty one.
QString digitsOf(const QString& text) {
  QString out;
  for (QChar ch : text)
    if (ch.isDigit()) out.append(ch);
  return out;
}

// At most 18 digits, because any such number fits in a qint64 while some 19-digit ones do not.
// Code that passes this check can therefore call toLongLong without looking at its error flag.
bool isDigits(const QString& text) { return !text.isEmpty() && digitsOf(text) == text && text.size() <= 18; }

// Two clocks with different units: token expiry is kept in milliseconds, while calls, visitors and
// insight times are in Unix seconds. Mixing them up would put a time off by a factor of 1000.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
qint64 nowSecs() { return QDateTime::currentSecsSinceEpoch(); }

HttpAnswer refused(int status, const QString& message) { return HttpAnswer::ofJson({{"message", str(message)}}, status); }

// The demo accounts (sign_in.json), by project id or by key.
const json* accountById(State& s, qint64 id) {
  for (const json& a : s.fixture(QStringLiteral("sign_in"))["accounts"])
    if (a.value("id", 0) == id) return &a;
  return nullptr;
}
const json* accountByKey(State& s, const QString& key) {
  // An account with no kongAuthKey reads as empty text through qs, so an empty key has to be
  // turned away here or it would match such an account.
  if (key.isEmpty()) return nullptr;
  for (const json& a : s.fixture(QStringLiteral("sign_in"))["accounts"])
    if (qs(a.value("kongAuthKey", json())) == key) return &a;
  return nullptr;
}
// A key of the staff, reports and analytics endpoints must belong to the project asked about.
void checkKey(State& s, const QString& key, qint64 projectId, const char* header) {
  // Two separate errors: -32001 when no account has the key, -32003 when the key exists but
  // belongs to another project. The header name is passed in because the staff methods read the
  // key from "auth-key" and the reports and analytics methods from "apikey"; it serves only the
  // message.
  const json* account = accountByKey(s, key);
  if (!account) throw RpcError(-32001, QStringLiteral("Unauthorized: the \"%1\" header is missing or wrong").arg(header));
  if (account->value("id", 0) != projectId) throw RpcError(-32003, QStringLiteral("Forbidden: the key is not of this project"));
}

// Throws instead of returning, and [[noreturn]] tells the compiler so: the helpers below can go on
// to read the value right after the check without an else branch. -32602 is the JSON-RPC code for
// invalid params.
[[noreturn]] void badParams(const QString& why) { throw RpcError(-32602, QStringLiteral("Invalid params: ") + why); }
// Refuses a missing key, a text such as "1001" and a fraction alike; nothing is converted. Some
// callers drop the result and call it purely for this check, as missedCalls does with "userId".
qint64 intParam(const json& p, const char* key) {
  if (!p.contains(key) || !p[key].is_number_integer()) badParams(QStringLiteral("%1 must be an integer").arg(key));
  return p[key].get<qint64>();
}
// Accepts an empty text: only a missing key or another type is refused. callerFromCrm relies on
// this, since an empty "leadId" or "contactId" there means that the field is not used for the
// lookup.
QString textParam(const json& p, const char* key) {
  if (!p.contains(key) || !p[key].is_string()) badParams(QStringLiteral("%1 must be a text").arg(key));
  return qs(p[key]);
}

// --- Mini-CRM ---

json& crm(State& s) {
  // Builds the mini-CRM on first use as a working copy of the fixture, so saves and deletes never
  // touch the fixture itself. Anything that is not an object here, such as the null that this
  // lookup creates, means "not built yet".
  json& m = s.data["minicrm"];
  if (!m.is_object()) {
    const json& f = s.fixture(QStringLiteral("minicrm"));
    m = {{"clients", f.value("clients", json::array())}, {"tokens", json::object()}};
    // Both counters start one above the highest stored id, so new entries cannot collide with the
    // fixture's: clients 3 and 7 give nextId 8. An empty list leaves them at 1. Directions share
    // one counter across all clients, because their "@id" addresses carry no client.
    qint64 nextId = 1, nextDirection = 1;
    for (const json& c : m["clients"]) {
      nextId = std::max<qint64>(nextId, c["id"].get<qint64>() + 1);
      for (const json& d : c["contactDirections"]) nextDirection = std::max<qint64>(nextDirection, d["id"].get<qint64>() + 1);
    }
    m["nextId"] = nextId;
    m["nextDirection"] = nextDirection;
  }
  return m;
}

// The user whose valid token the request carries, checked against its project header.
std::optional<HttpAnswer> checkBearer(const Request& req, State& s, qint64* projectId) {
  // The order of the checks decides the status: a missing, unknown or expired token gives 401, and
  // only a valid token gets as far as the project checks, which give 403. *projectId is written on
  // success alone, so the caller must look at the returned refusal before using it.
  const QString auth = QString::fromUtf8(req.header("authorization"));
  if (!auth.startsWith(QStringLiteral("Bearer "))) return refused(401, QStringLiteral("JWT Token not found"));
  // 7 is the length of "Bearer " with its space; the rest of the header is the token, which is the
  // key in the "tokens" object.
  const std::string token = str(auth.mid(7));
  json& tokens = crm(s)["tokens"];
  if (!tokens.contains(token)) return refused(401, QStringLiteral("Invalid JWT Token"));
  // A token whose expiry equals the present moment already counts as expired. Expired tokens stay
  // in the object, which is why they get their own message and not the one for an unknown token.
  if (tokens[token]["expiresAt"].get<qint64>() <= nowMs()) return refused(401, QStringLiteral("Expired JWT Token"));
  const QString project = QString::fromUtf8(req.header("x-project-id"));
  if (!isDigits(project)) return refused(403, QStringLiteral("The x-project-id header is missing"));
  // A project has an account per user: the token's user must have one in this project.
  bool mine = false;
  // Both conditions must hold in the same account. A user with accounts in projects 1 and 2 can
  // use one token for either, chosen by the header, but gets 403 for project 3 even if another
  // user has an account there.
  for (const json& a : s.fixture(QStringLiteral("sign_in"))["accounts"])
    mine = mine || (a.value("id", 0) == project.toLongLong() && a.value("userId", 0) == tokens[token]["userId"].get<qint64>());
  if (!mine) return refused(403, QStringLiteral("The project is not the token's"));
  *projectId = project.toLongLong();
  return std::nullopt;
}

HttpAnswer login(const Request& req, State& s) {
  // A login that carries an Authorization header is refused, so a client that sends its old token
  // along while asking for a new one shows up at once.
  if (!req.header("authorization").isEmpty()) return refused(400, QStringLiteral("The login takes no Authorization header"));
  const json& b = req.bodyJson;
  if (!b.is_object() || !b.value("id", json()).is_string() || !b.value("apitoken", json()).is_string())
    return refused(400, QStringLiteral("id and apitoken are required texts"));
  for (const json& a : s.fixture(QStringLiteral("sign_in"))["accounts"]) {
    // The user id is a number in the fixture and a text in the body, hence the conversion. The
    // empty check on the third condition matters for accounts without an apiToken: they read as ""
    // and would otherwise accept an empty apitoken.
    if (QString::number(a.value("userId", 0)) != qs(b["id"]) || qs(a.value("apiToken", json())) != qs(b["apitoken"]) ||
        qs(b["apitoken"]).isEmpty())
      continue;
    QString token = QStringLiteral("demo-jwt-");
    // Three random 64-bit numbers in base 36 make the token's tail. Each login adds a new entry
    // and removes none, so a user's earlier tokens go on working until they expire.
    for (int i = 0; i < 3; ++i) token += QString::number(QRandomGenerator::system()->generate64(), 36);
    const qint64 lifetime = s.fixture(QStringLiteral("minicrm")).value("tokenLifetimeSecs", 3600);
    // The lifetime is in seconds and the expiry in milliseconds: the default of 3600 gives a token
    // that ends 3,600,000 ms from now.
    crm(s)["tokens"][str(token)] = {{"userId", a["userId"]}, {"expiresAt", nowMs() + lifetime * 1000}};
    return HttpAnswer::ofJson({{"token", str(token)}});
  }
  return refused(401, QStringLiteral("Invalid credentials."));
}

// Looks for the text in the name first, then in each direction's value, ignoring case. Phones get
// a second comparison on digits alone, so a search finds a number whatever its spacing or
// brackets.
bool matches(const json& client, const QString& search) {
  const QString needle = search.toLower();
  if (qs(client["fullName"]).toLower().contains(needle)) return true;
  const QString needleDigits = digitsOf(search);
  // The search counts as a number when at least half of its characters are digits. "+38 (050)" has
  // 5 digits in 9 characters, 10 >= 9, so digits are compared; "Olha 2" has 1 in 6, so its "2"
  // does not bring up every phone that contains a 2.
  const bool numeric = !needleDigits.isEmpty() && needleDigits.size() * 2 >= search.size();
  for (const json& d : client["contactDirections"]) {
    const QString value = qs(d["value"]);
    if (value.toLower().contains(needle)) return true;
    if (numeric && digitsOf(value).contains(needleDigits)) return true;
  }
  return false;
}

QString pageAddress(qint64 perPage, qint64 page, const QString& search) {
  // The search is appended after both arg calls, so a "%1" produced by its percent-encoding cannot
  // be taken for a placeholder and replaced.
  QString a = QStringLiteral("/api/contacts?itemsPerPage=%1&page=%2").arg(perPage).arg(page);
  if (!search.isEmpty()) a += QStringLiteral("&search=") + QString::fromLatin1(QUrl::toPercentEncoding(search));
  return a;
}

HttpAnswer listClients(const Request& req, State& s, qint64 projectId) {
  bool ok1 = false, ok2 = false;
  const qint64 perPage = req.query.queryItemValue(QStringLiteral("itemsPerPage")).toLongLong(&ok1);
  const qint64 page = req.query.queryItemValue(QStringLiteral("page")).toLongLong(&ok2);
  // Both numbers are mandatory, with 1 to 100 clients a page and pages counted from 1. A missing
  // value fails the conversion, so it ends here as well and gets no default.
  if (!ok1 || !ok2 || perPage < 1 || perPage > 100 || page < 1) return refused(400, QStringLiteral("itemsPerPage and page are required"));
  const QString search = req.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
  json found = json::array();
  for (const json& c : crm(s)["clients"])
    if (c["projectId"] == projectId && (search.isEmpty() || matches(c, search))) found.push_back(c);
  const qint64 total = qint64(found.size());
  // Rounds up: 45 clients at 20 a page give (45 + 19) / 20 = 3 pages. With nothing found the last
  // page is still 1, so "hydra:last" names a page that can be requested.
  const qint64 last = std::max<qint64>(1, (total + perPage - 1) / perPage);
  json members = json::array();
  // With 45 clients, page 3 of 20 runs from index 40 up to min(45, 60) = 45 and returns five. A
  // page past the end starts at or beyond the total, so the loop does not run and the answer is an
  // empty list, not an error.
  for (qint64 i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) members.push_back(found[std::size_t(i)]);
  json view = {{"@id", str(pageAddress(perPage, page, search))}, {"@type", "hydra:PartialCollectionView"},
               {"hydra:first", str(pageAddress(perPage, 1, search))}, {"hydra:last", str(pageAddress(perPage, last, search))}};
  // The neighbours are present only where they exist: no "hydra:previous" on page 1 and no
  // "hydra:next" on the last page, so a client can page forward until the key is missing.
  if (page > 1) view["hydra:previous"] = str(pageAddress(perPage, page - 1, search));
  if (page < last) view["hydra:next"] = str(pageAddress(perPage, page + 1, search));
  json out = {{"@context", "/api/contexts/Contact"}, {"@id", "/api/contacts"}, {"@type", "hydra:Collection"},
              {"hydra:totalItems", total}, {"hydra:member", members}, {"hydra:view", view}};
  HttpAnswer a = HttpAnswer::ofJson(out);
  a.contentType = "application/ld+json; charset=utf-8";
  return a;
}

// Returns a pointer into the served list, so the caller can change the client in place. It holds
// only until the list gains or loses a client. A client of another project is treated as absent,
// which makes the answer 404 and not 403.
json* findClient(State& s, qint64 projectId, const QString& id) {
  if (!isDigits(id)) return nullptr;
  for (json& c : crm(s)["clients"])
    if (c["id"] == id.toLongLong() && c["projectId"] == projectId) return &c;
  return nullptr;
}

HttpAnswer unprocessable(const QString& why) {
  return HttpAnswer::ofJson({{"@type", "hydra:Error"}, {"hydra:title", "An error occurred"}, {"hydra:description", str(why)}}, 422);
}

// The directions of a save, checked entry by entry against the three shapes a client sends.
std::optional<QString> applyDirections(State& s, json& client, const json& entries) {
  // The new list is gathered in "kept" and assigned only after the last entry has passed, so a
  // refusal leaves the client's directions as they were. The result replaces the whole list: a
  // stored direction that the request does not mention is dropped.
  json kept = json::array();
  const qint64 cid = client["id"].get<qint64>();
  for (const json& e : entries) {
    if (!e.is_object()) return QStringLiteral("a direction must be an object");
    std::vector<std::string> keys;
    // Keys are collected in the order in which the object holds them and compared as a list, so
    // the same keys in another order do not match any of the shapes below.
    for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
    using K = std::vector<std::string>;
    if (keys == K{"@id"} || keys == K{"value", "@id"}) {
      if (!e["@id"].is_string()) return QStringLiteral("\"@id\" must be a text");
      // Stored directions are looked up in this client's own list, so one belonging to another
      // client is reported as unknown. {"@id"} alone keeps the entry unchanged; with "value" the
      // value is replaced and the id, type and name stay.
      const json* stored = nullptr;
      for (const json& d : client["contactDirections"])
        if (d["@id"] == e["@id"]) stored = &d;
      if (!stored) return QStringLiteral("unknown direction ") + qs(e["@id"]);
      json d = *stored;
      if (e.contains("value")) {
        if (!e["value"].is_string() || qs(e["value"]).trimmed().isEmpty()) return QStringLiteral("\"value\" must be a text");
        d["value"] = e["value"];
      }
      kept.push_back(d);
    } else if (keys == K{"value", "name", "@type", "type"}) {
      const QString type = qs(e["type"]);
      if (e["@type"] != "ContactDirections") return QStringLiteral("\"@type\" must be ContactDirections");
      if (type != u"phone" && type != u"email" && type != u"messenger") return QStringLiteral("unknown direction type");
      if (!e["value"].is_string() || qs(e["value"]).trimmed().isEmpty() || !e["name"].is_string())
        return QStringLiteral("\"value\" and \"name\" must be texts");
      json& m = crm(s);
      // The id is taken as soon as this entry passes. If a later entry is refused, the number is
      // not given back, so direction ids may have gaps but are never handed out twice.
      const qint64 id = m["nextDirection"].get<qint64>();
      m["nextDirection"] = id + 1;
      kept.push_back({{"@id", "/api/contact_directions/" + std::to_string(id)}, {"@type", "ContactDirections"}, {"id", id},
                      {"type", e["type"]}, {"name", e["name"]}, {"value", e["value"]},
                      {"contact", "/api/contacts/" + std::to_string(cid)}, {"deleted", false}});
    } else {
      return QStringLiteral("a direction is {\"@id\"}, {\"value\", \"@id\"} or {\"value\", \"name\", \"@type\", \"type\"}, in this order");
    }
  }
  client["contactDirections"] = kept;
  return std::nullopt;
}

// Serves both POST, with a null "existing", and PUT, with a pointer to the stored client. All the
// work is done on a local copy, and the stored data gets the client only after every check has
// passed, so a refused PUT changes nothing in it.
HttpAnswer saveClient(const Request& req, State& s, qint64 projectId, json* existing) {
  // Compared by its beginning, so that a parameter such as "; charset=utf-8" after the type is
  // accepted.
  if (!req.header("content-type").startsWith("application/ld+json")) return refused(415, QStringLiteral("The content type must be application/ld+json"));
  const json& b = req.bodyJson;
  std::vector<std::string> keys;
  if (b.is_object())
    for (auto it = b.begin(); it != b.end(); ++it) keys.push_back(it.key());
  // A body that is not an object leaves the key list empty and is refused here too, so the lines
  // below can read the three fields without testing for them.
  if (keys != std::vector<std::string>{"fullName", "contactDirections", "projectId"})
    return unprocessable(QStringLiteral("the body is {\"fullName\", \"contactDirections\", \"projectId\"}, in this order"));
  if (!b["fullName"].is_string() || qs(b["fullName"]).trimmed().isEmpty()) return unprocessable(QStringLiteral("fullName: This value should not be blank."));
  if (!b["contactDirections"].is_array()) return unprocessable(QStringLiteral("contactDirections must be a list"));
  // The project is sent twice, in the header and in the body, and the two must agree; otherwise a
  // client could be saved under a project that checkBearer has not checked.
  if (!b["projectId"].is_number_integer() || b["projectId"].get<qint64>() != projectId)
    return unprocessable(QStringLiteral("projectId must be the integer of x-project-id"));
  json client;
  if (existing) {
    client = *existing;
  } else {
    json& m = crm(s);
    // The id is taken before the directions are checked, so a refused POST skips a number. That is
    // harmless to the rule that matters: an id is not used again, even after its client has been
    // deleted.
    const qint64 id = m["nextId"].get<qint64>();
    m["nextId"] = id + 1;
    client = {{"@id", "/api/contacts/" + std::to_string(id)}, {"@type", "Contact"}, {"id", id}, {"projectId", projectId},
              {"fullName", ""}, {"contactLink", ""}, {"leadLink", ""}, {"dealLink", ""}, {"responsible", nullptr},
              {"externalId", nullptr}, {"leadId", nullptr}, {"staffId", nullptr}, {"googleClientId", nullptr},
              {"origin", "zavotel"}, {"syncedAt", nullptr}, {"contactDirections", json::array()}, {"organizations", json::array()}};
    // A new client has an empty direction list, so any "@id" would end in applyDirections as an
    // unknown direction. Testing first gives a message that names the real reason.
    for (const json& e : b["contactDirections"])
      if (e.is_object() && e.contains("@id")) return unprocessable(QStringLiteral("a new client has no stored directions"));
  }
  client["fullName"] = b["fullName"];
  if (auto why = applyDirections(s, client, b["contactDirections"])) return unprocessable(*why);
  // "existing" still points at the right client because nothing since findClient has added to or
  // removed from the list; applyDirections changes only the direction counter. Code added in
  // between must keep to that.
  if (existing)
    *existing = client;
  else
    crm(s)["clients"].push_back(client);
  HttpAnswer a = HttpAnswer::ofJson(client, existing ? 200 : 201);
  a.contentType = "application/ld+json; charset=utf-8";
  return a;
}

HttpAnswer miniCrm(const Request& req, State& s, const QString& restPath) {
  QString rest = restPath;
  while (rest.startsWith(u'/')) rest.remove(0, 1);
  // Unknown paths get 404 before any token is looked at, so a mistyped address is not reported as
  // an authorization problem.
  if (rest != u"login" && rest != u"contacts" && !rest.startsWith(QStringLiteral("contacts/")))
    return refused(404, QStringLiteral("Not found"));
  // Login is handled ahead of checkBearer, since a client has no token yet at this point.
  // Everything below needs a valid one.
  if (rest == u"login") return req.httpMethod == "POST" ? login(req, s) : refused(405, QStringLiteral("Method not allowed"));
  qint64 projectId = 0;
  if (auto refusal = checkBearer(req, s, &projectId)) return *refusal;
  if (rest == u"contacts") {
    if (req.httpMethod == "GET") return listClients(req, s, projectId);
    if (req.httpMethod == "POST") return saveClient(req, s, projectId, nullptr);
    return refused(405, QStringLiteral("Method not allowed"));
  }
  if (rest.startsWith(QStringLiteral("contacts/"))) {
    // 9 is the length of "contacts/". What follows must be digits alone, so a longer path such as
    // "contacts/5/x" finds no client and gets 404.
    json* client = findClient(s, projectId, rest.mid(9));
    if (!client) return refused(404, QStringLiteral("Not Found"));
    if (req.httpMethod == "GET") {
      HttpAnswer a = HttpAnswer::ofJson(*client);
      a.contentType = "application/ld+json; charset=utf-8";
      return a;
    }
    if (req.httpMethod == "PUT") return saveClient(req, s, projectId, client);
    if (req.httpMethod == "DELETE") {
      json& list = crm(s)["clients"];
      // The id is copied out before the erase. "client" points into the very list that remove_if
      // shifts, so comparing against (*client)["id"] would read a different client once the
      // elements start to move.
      const json id = (*client)["id"];
      list.erase(std::remove_if(list.begin(), list.end(), [&](const json& c) { return c["id"] == id; }), list.end());
      return HttpAnswer::ofText("", 204);
    }
    return refused(405, QStringLiteral("Method not allowed"));
  }
  return refused(404, QStringLiteral("Not Found"));
}

// The client whose phone has these digits, if any.
const json* clientByNumber(State& s, const QString& number) {
  const QString d = digitsOf(number);
  // Fewer than six digits never match, so internal extensions such as "101" are not taken for a
  // client. Longer numbers must be equal in full: a number without its country code does not find
  // the one stored with it.
  if (d.size() < 6) return nullptr;
  for (const json& c : crm(s)["clients"])
    for (const json& dir : c["contactDirections"])
      if (dir["type"] == "phone" && digitsOf(qs(dir["value"])) == d) return &c;
  return nullptr;
}

// --- Staff ---

// The served staff: the fixture's until the control interface generates a large project.
const json& servedStaff(State& s) {
  // Reads with value() because operator[] would add an empty "staff" key to the served data. An
  // object under that key means that a large project was generated; it is then served instead of
  // the fixture's staff, which it already includes.
  const json& generated = s.data.value("staff", json());
  if (generated.is_object()) return s.data["staff"];
  return s.fixture(QStringLiteral("staff"))["staff"];
}

// The fixture's staff and `count` more employees made here, so that a test of a large project needs no
// body over the control interface's limits: "staff_8000000"... with extension numbers from 10000, every
// `offlineEvery`-th offline (0: none), names of `nameLength` characters (at least the digits), in the
// fixture's departments in turn.
json generatedStaff(State& s, int count, int offlineEvery, int nameLength) {
  json staff = s.fixture(QStringLiteral("staff"))["staff"];
  json departments = json::array();
  for (const json& d : s.fixture(QStringLiteral("staff"))["departments"])
    if (d.is_object() && d.contains("id")) departments.push_back(d["id"].is_string() ? d["id"] : json(std::to_string(d["id"].get<qint64>())));
  static const char* const first[] = {"Olha", "Taras", "Iryna", "Bohdan", "Мирослава", "Andrii", "Sofiia", "Dmytro"};
  static const char* const last[] = {"Kovalenko", "Shevchenko", "Бондаренко", "Tkachenko", "Kravchenko", "Oliinyk"};
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(8000000 + i);
    const std::string extension = std::to_string(10000 + i);
    // First names change with each employee and last names after every eight, so the pairs repeat
    // after 48; the number at the end keeps the names distinct. Employee 0 is "Olha Kovalenko 1",
    // employee 8 "Olha Shevchenko 9".
    std::string fio = std::string(first[i % 8]) + " " + last[(i / 8) % 6] + " " + std::to_string(i + 1);
    while (int(fio.size()) < nameLength) fio += " Long";
    json e = {{"staffId", id},
              {"status", !(offlineEvery > 0 && i % offlineEvery == offlineEvery - 1)},
              {"fio", fio},
              {"email", "employee" + std::to_string(i + 1) + "@large.demo.local"},
              {"lumoId", "lumo-" + id},
              {"extensionNumber", extension},
              {"directions", {{"main", json::array({{{"direction", extension}, {"type", "sip"}}})}, {"additional", json::array()}}},
              {"departments", departments.empty() ? json::array() : json::array({departments[std::size_t(i) % departments.size()]})}};
    staff["staff_" + id] = std::move(e);
  }
  return staff;
}

// --- Call history ---

QString localText(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The served calls: the fixture's week (times counted back from each answer by "minutesAgo") until
// the control interface empties it, and the calls added since (at the moment they were added, "addedAt").
json& servedCalls(State& s) {
  // The fixture is copied in when the key holds no array. An empty array still counts as served,
  // so calls/clear keeps the list empty and the fixture's calls do not come back.
  json& calls = s.data["calls"];
  if (!calls.is_array()) calls = s.fixture(QStringLiteral("calls")).value("calls", json::array());
  return calls;
}

// A fixture call moves along with the clock: "minutesAgo" 90 is 5400 seconds before each answer.
// An added call has a fixed "addedAt" and grows older. Callers pass one "now" for a whole answer,
// so that all its times are counted from the same moment.
qint64 callTime(const json& c, qint64 now) {
  return c.contains("addedAt") ? c["addedAt"].get<qint64>() : now - c.value("minutesAgo", qint64(0)) * 60;
}

// The demo calls with their times, newest first.
json callsNow(State& s, qint64 now) {
  json out = json::array();
  const json calls = servedCalls(s);  // a copy: the client lookup below may add keys to the served data
  // Newest first; of calls at the same moment the one added last.
  std::vector<std::size_t> order(calls.size());
  // Sorts positions, not the calls, because the position in the list is what settles a tie: of two
  // calls in the same second the higher index, added later, comes first.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const qint64 ta = callTime(calls[a], now), tb = callTime(calls[b], now);
    return ta != tb ? ta > tb : a > b;
  });
  for (const std::size_t i : order) {
    const json& c = calls[i];
    json call = c;
    const qint64 at = callTime(c, now);
    // "at" holds the call's time in Unix seconds for the date checks in callsList and missedCalls.
    // Both build their rows from chosen fields, so it does not reach the client; "calldate" is the
    // same moment as local text.
    call["at"] = at;
    call["calldate"] = str(localText(at));
    // The other party's number: the dialled one for "out" and "transitout", the caller's for the
    // remaining types. This is the number looked up in the mini-CRM.
    const QString number = qs(c["call_type"]) == u"out" || qs(c["call_type"]) == u"transitout" ? qs(c["dst"]) : qs(c["caller"]);
    const json* client = clientByNumber(s, number);
    // A name or contact id already in the call wins over the lookup, even if it is empty. With
    // neither, a number that no client has gives "" and 0.
    if (!call.contains("client_name")) call["client_name"] = client ? (*client)["fullName"] : json("");
    if (!call.contains("zvotl_contact_id")) call["zvotl_contact_id"] = client ? (*client)["id"].get<qint64>() : 0;
    out.push_back(call);
  }
  return out;
}

HttpAnswer callsList(const Request& req, State& s, const QString& rest) {
  QString path = rest;
  while (path.startsWith(u'/')) path.remove(0, 1);
  if (path != u"list" || req.httpMethod != "GET") return refused(404, QStringLiteral("Not Found"));
  const QUrlQuery& q = req.query;
  const QString key = q.queryItemValue(QStringLiteral("auth-key"), QUrl::FullyDecoded);
  const json* account = accountByKey(s, key);
  if (!account) return refused(401, QStringLiteral("Unauthorized: auth-key is missing or wrong"));
  const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("from")), QStringLiteral("yyyy-MM-dd"));
  const QString filters = q.queryItemValue(QStringLiteral("filters"), QUrl::FullyDecoded);
  const QString fields = q.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded);
  bool ok = false;
  const int limit = q.queryItemValue(QStringLiteral("limit")).toInt(&ok);
  // "fields" and "order" must match these texts exactly. The handler does not sort or choose by
  // them beyond that: the order is the one callsNow produces, and accepting another would return
  // calls in an order that was not asked for.
  if (!from.isValid() || !filters.startsWith(QStringLiteral("employee_number=")) || !ok || limit < 1 ||
      q.queryItemValue(QStringLiteral("order"), QUrl::FullyDecoded) != u"calldate desc" ||
      fields != u"client_id,calldate,caller,dst,disposition,billsec,call_type,client_name,zvotl_contact_id")
    return refused(400, QStringLiteral("from, filters, fields, limit and order are required"));
  // 16 is the length of "employee_number=". The extension after it must be the key's own, so an
  // account cannot read a colleague's calls.
  const QString extension = filters.mid(16);
  if (qs(account->value("extensionNumber", json())) != extension) return refused(403, QStringLiteral("Forbidden: not the key's extension"));
  // The start of the "from" day in local time, the same zone in which "calldate" is written, so a
  // call shown with that date is not cut off by a shift between zones.
  const qint64 start = QDateTime(from, QTime(0, 0)).toSecsSinceEpoch();
  json out = json::array();
  for (const json& c : callsNow(s, nowSecs())) {
    if (qs(c["extension"]) != extension || c["at"].get<qint64>() < start) continue;
    json row = json::object();
    for (const QString& f : fields.split(u',')) row[str(f)] = c.value(str(f), json());
    out.push_back(row);
    // Counted after the filters, on calls that run newest first, so the limit keeps the latest
    // matching calls and drops the older ones.
    if (int(out.size()) >= limit) break;
  }
  return HttpAnswer::ofJson(out);
}

json missedCalls(RpcCall& c) {
  const json& p = c.params;
  const qint64 projectId = intParam(p, "projectId");
  checkKey(c.state, QString::fromUtf8(c.request.header("apikey")), projectId, "apikey");
  intParam(p, "userId");
  const json date = p.value("date", json());
  const json limit = p.value("limit", json());
  if (!date.is_array() || date.size() != 2 || !date[0].is_number_integer() || !date[1].is_number_integer())
    badParams(QStringLiteral("date must be [start, end]"));
  if (!limit.is_array() || limit.size() != 2 || limit[0] != 0 || !limit[1].is_number_integer()) badParams(QStringLiteral("limit must be [0, n]"));
  if (p.value("orderBy", json()) != json{{"column", "calldate"}, {"direction", "DESC"}}) badParams(QStringLiteral("orderBy"));
  json out = json::array();
  for (const json& call : callsNow(c.state, nowSecs())) {
    const qint64 at = call["at"].get<qint64>();
    const QString type = qs(call["call_type"]);
    // Missed means incoming, directly or by transit, with any disposition other than "ANSWERED".
    // Outgoing, internal and callback calls are left out however they ended.
    const bool missed = (type == u"in" || type == u"transitin") && call["disposition"] != "ANSWERED";
    // "date" is a pair of Unix seconds and both ends belong to the range: a call at exactly the
    // start or the end is returned.
    if (!missed || at < date[0].get<qint64>() || at > date[1].get<qint64>()) continue;
    out.push_back({{"client_id", call["client_id"]}, {"calldate", call["calldate"]}, {"client", call["caller"]},
                   {"dst", call["dst"]}, {"call_type", call["call_type"]}, {"disposition", call["disposition"]},
                   {"client_name", call["client_name"]},
                   {"zvotl_contact_id", std::to_string(call["zvotl_contact_id"].get<qint64>())},
                   {"scheme_name", call["scheme_name"]}});
    if (out.size() >= limit[1].get<std::size_t>()) break;
  }
  return out;
}

// --- Visitors ---

// Turns the fixture's "seconds before now" values into times.
void stampTimes(json& j, qint64 now) {
  // Walks objects and arrays to any depth and turns an age under one of three keys into a time:
  // 3600 becomes an hour before now. It must run once on a given copy, because a second pass would
  // take the time for an age and turn it back into about 3600.
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if ((it.key() == "date" || it.key() == "dateOfSession" || it.key() == "lastIner") && it->is_number_integer())
        *it = now - it->get<qint64>();
      else
        stampTimes(*it, now);
    }
  } else if (j.is_array()) {
    for (json& item : j) stampTimes(item, now);
  }
}

json insight(RpcCall& c) {
  if (c.request.bodyJson.value("id", json()) != "999") badParams(QStringLiteral("the request id must be \"999\""));
  const json& p = c.params;
  const QString projectId = textParam(p, "projectId");
  if (!isDigits(projectId)) badParams(QStringLiteral("projectId must be digits"));
  checkKey(c.state, QString::fromUtf8(c.request.header("apikey")), projectId.toLongLong(), "apikey");
  const QString clientId = textParam(p, "clientId");
  bool ok1 = false, ok2 = false;
  // The period is checked for being a number and then not used: the same sessions are returned
  // whatever period is asked for. Both values arrive as texts, unlike "allSessionsOffset", which
  // must be the number 0.
  textParam(p, "periodInDays").toInt(&ok1);
  const int limit = textParam(p, "allSessionsLimit").toInt(&ok2);
  if (!ok1 || !ok2 || p.value("allSessionsOffset", json()) != 0) badParams(QStringLiteral("periodInDays, allSessionsLimit and allSessionsOffset"));
  const json& fixture = c.state.fixture(QStringLiteral("insight"));
  const json& visitors = fixture["visitors"];
  const json failing = fixture.value("failing", json::object());
  // Visitors listed under "failing" answer with the fixture's own error text. The test comes
  // before the lookup, so a visitor present in both lists still fails.
  if (projectId == u"1001" && failing.contains(str(clientId)))
    throw RpcError(-32000, qs(failing[str(clientId)]));
  if (projectId != u"1001" || !visitors.contains(str(clientId))) throw RpcError(32404, QStringLiteral("No data for the visitor"));
  // A copy, because stampTimes and the trimming below change it. The fixture must keep its ages,
  // from which the next request counts its times anew.
  json result = visitors[str(clientId)];
  stampTimes(result, nowSecs());
  // Keeps the sessions at the front of the list: with ten stored and a limit of 5 the last five
  // are removed. A shorter list is returned whole.
  if (result["allSessions"].size() > std::size_t(limit)) result["allSessions"].erase(result["allSessions"].begin() + limit, result["allSessions"].end());
  return result;
}

// The visitors on the site now: the fixture's until visitors arrive or leave through the control
// interface; each keeps "arrivedAt" (Unix seconds).
json& onSiteNow(State& s) {
  // Filled from the fixture once, at the first request, which also fixes the arrival times: from
  // then on the visitors grow older with the clock. After visitors/clear the value is an empty
  // object, still an object, so the fixture's visitors do not return.
  if (!s.data.value("onSite", json()).is_object()) {
    json v = json::object();
    const qint64 now = nowSecs();
    const json fixture = s.fixture(QStringLiteral("visitors")).value("onSite", json::object());
    for (auto& [key, row] : fixture.items()) {
      json r = row;
      r.erase("calldateAgo");
      r["arrivedAt"] = now - row.value("calldateAgo", 0);
      v[key] = r;
    }
    // Both keys before the reference is taken: a new key of the ordered object moves its values.
    s.data["onSiteNext"] = v.size() + 1;
    s.data["onSite"] = std::move(v);
  }
  return s.data["onSite"];
}

json onSite(RpcCall& c) {
  const qint64 projectId = intParam(c.params, "projectId");
  const json& visitors = onSiteNow(c.state);
  // The answer changes its type: an empty array when nobody is there or for another project, an
  // object by visitor key otherwise. A client has to accept both.
  if (projectId != 1001 || visitors.empty()) return json::array();  // what the service answers for "nobody"
  json out = json::object();
  for (auto& [key, v] : visitors.items()) {
    json row = v;
    // "arrivedAt" is the stored form and is replaced on the way out by "calldate", the same Unix
    // seconds written as text. The row is a copy, so the stored visitor keeps its number.
    const qint64 arrived = v["arrivedAt"].get<qint64>();
    row.erase("arrivedAt");
    row["calldate"] = std::to_string(arrived);
    out[key] = row;
  }
  return out;
}

json callerFromCrm(RpcCall& c) {
  const json& p = c.params;
  const QString projectId = textParam(p, "projectId");
  if (!accountById(c.state, projectId.toLongLong()) || !isDigits(projectId)) badParams(QStringLiteral("projectId"));
  if (!p.contains("callerId") || !(p["callerId"].is_string() || p["callerId"].is_null())) badParams(QStringLiteral("callerId must be a text or null"));
  const QString leadId = textParam(p, "leadId");
  const QString contactId = textParam(p, "contactId");
  const QString caller = qs(p["callerId"]);
  // One criterion is used, in this order: lead, contact, then phone number. A "leadId" that
  // matches no record does not fall back to the caller's number. The record's number must be plain
  // digits, since only the caller's side is stripped of its formatting.
  for (const json& r : c.state.fixture(QStringLiteral("crm")).value("records", json::array())) {
    bool hit = false;
    if (!leadId.isEmpty())
      hit = qs(r["leadId"]) == leadId;
    else if (!contactId.isEmpty())
      hit = qs(r["contactId"]) == contactId;
    else
      for (const json& n : r["numbers"]) hit = hit || (!caller.isEmpty() && qs(n) == digitsOf(caller));
    if (hit) return r["data"];
  }
  // No match is a normal answer, not an error: the integration works but has no data for this
  // caller.
  return {{"integrationIsActive", true}, {"crmDataIsPresent", false}};
}

}  // namespace

VOXLINE_SERVICE_METHODS(contacts) {
  // Both REST addresses are registered for any method, so the handlers decide themselves what to
  // do with one they do not support: 405 in the mini-CRM, 404 in the calls list.
  r.rest("*", QStringLiteral("/minicrm/"), [](const Request& req, State& s, const QString& rest) { return miniCrm(req, s, rest); });
  r.rest("*", QStringLiteral("/api/calls/"), [](const Request& req, State& s, const QString& rest) { return callsList(req, s, rest); });

  r.rpc(QStringLiteral("v3"), QStringLiteral("getProjectStaffList"), [](RpcCall& c) -> json {
    // Parameters are checked before the key, so a malformed request gets -32602 even with a wrong
    // key. "sip" must be a text but does not affect the answer; a valid key of a project other
    // than 1001 gets an empty list.
    const qint64 projectId = intParam(c.params, "projectId");
    textParam(c.params, "sip");
    checkKey(c.state, QString::fromUtf8(c.request.header("auth-key")), projectId, "auth-key");
    if (projectId != 1001) return json::array();
    return servedStaff(c.state);
  });
  r.rpc(QStringLiteral("v3"), QStringLiteral("getDepartments"), [](RpcCall& c) -> json {
    const qint64 projectId = intParam(c.params, "projectId");
    textParam(c.params, "sip");
    checkKey(c.state, QString::fromUtf8(c.request.header("auth-key")), projectId, "auth-key");
    if (projectId != 1001) return json::array();
    return c.state.fixture(QStringLiteral("staff"))["departments"];
  });
  r.rpc(QStringLiteral("platform"), QStringLiteral("getCallerDataFromCRM"), [](RpcCall& c) { return callerFromCrm(c); });
  r.rpc(QStringLiteral("platform"), QStringLiteral("getRealtimeUsers"), [](RpcCall& c) { return onSite(c); });
  r.rpc(QStringLiteral("analytics"), QStringLiteral("getZvxVantixData"), [](RpcCall& c) { return insight(c); });
  r.rpc(QStringLiteral("reports"), QStringLiteral("getDataForMissedCallsForZVX"), [](RpcCall& c) { return missedCalls(c); });

  // Every mini-CRM token issued so far expires now (the next request with one gets 401).
  r.control("POST", "minicrm/expire-tokens", [](const Request&, State& s) {
    json& tokens = crm(s)["tokens"];
    // The tokens are aged rather than removed, so the next request gets "Expired JWT Token" and
    // not "Invalid JWT Token". One millisecond in the past is enough for checkBearer's comparison.
    for (auto& [k, v] : tokens.items()) v["expiresAt"] = nowMs() - 1;
    return HttpAnswer::ofJson({{"expired", tokens.size()}});
  });
  // Directions another system wrote into a stored client, of any shape the mini-CRM holds ("fax",
  // "unknown", no name): {"contactId", "directions": [{...}]} appends each with an address of its own
  // and answers the client's whole list; an empty list only reads it.
  r.control("POST", "minicrm/directions", [](const Request& req, State& s) {
    const json& b = req.bodyJson;
    if (!b.is_object() || !b.value("contactId", json()).is_number_integer() || !b.value("directions", json()).is_array())
      return HttpAnswer::ofJson({{"message", "the body is {\"contactId\", \"directions\": [...]}"}}, 400);
    json* client = nullptr;
    for (json& c : crm(s)["clients"])
      if (c["id"] == b["contactId"]) client = &c;
    if (!client) return HttpAnswer::ofJson({{"message", "no such client"}}, 404);
    for (const json& d : b["directions"]) {
      if (!d.is_object()) return HttpAnswer::ofJson({{"message", "a direction must be an object"}}, 400);
      json& m = crm(s);
      const qint64 id = m["nextDirection"].get<qint64>();
      m["nextDirection"] = id + 1;
      json stored = {{"@id", "/api/contact_directions/" + std::to_string(id)}, {"@type", "ContactDirections"}, {"id", id}};
      // The entry's own keys are laid over the generated ones, so it may bring a different "@type"
      // or any other key. "contact" is set afterwards and always names the client it is stored in.
      for (auto& [k, v] : d.items()) stored[k] = v;
      stored["contact"] = "/api/contacts/" + std::to_string((*client)["id"].get<qint64>());
      (*client)["contactDirections"].push_back(stored);
    }
    return HttpAnswer::ofJson({{"contactDirections", (*client)["contactDirections"]}});
  });
  // Pushes a "crmData" frame with the CRM data of {"caller"} or a "contactsSyncedMiniCrm" frame on the notify channel.
  r.control("POST", "contacts/event", [](const Request& req, State& s) {
    const json& b = req.bodyJson;
    const std::string event = b.is_object() ? b.value("event", std::string()) : std::string();
    json frame;
    if (event == "crmData") {
      // "caller" goes out as written ("+380…", digits, a SIP name); the CRM data is the record of its
      // digits, with the keys of "data" laid over it.
      const QString caller = qs(b.value("caller", json()));
      // A caller without a CRM record still gets an event: the text starts as an empty object and
      // then holds the keys of "data" and the caller.
      json text = json::object();
      for (const json& rec : s.fixture(QStringLiteral("crm")).value("records", json::array()))
        for (const json& n : rec["numbers"])
          if (qs(n) == digitsOf(caller)) text = rec["data"];
      const json over = b.value("data", json::object());
      if (!over.is_object()) return HttpAnswer::ofJson({{"message", "data must be an object"}}, 400);
      for (auto& [k, v] : over.items()) text[k] = v;
      // Set last, so a "caller" inside "data" cannot replace the one the event was ordered for.
      text["caller"] = str(caller);
      frame = {{"eventid", "crmData"}, {"text", text}};
    } else if (event == "contactsSyncedMiniCrm") {
      frame = {{"eventid", "contactsSyncedMiniCrm"}};
    } else {
      return HttpAnswer::ofJson({{"message", "event is crmData or contactsSyncedMiniCrm"}}, 400);
    }
    return HttpAnswer::ofJson({{"sent", s.send(QStringLiteral("notify"), QString::fromStdString(frame.dump()))}, {"frame", frame}});
  });

  // A large project: the fixture's staff and {"count"} generated employees (at most 100,000; "offlineEvery",
  // "nameLength" optional) are served until the next reset; {"count": 0} serves the fixture's staff again.
  r.control("POST", "staff/generate", [](const Request& req, State& s) {
    const json b = req.bodyJson.is_object() ? req.bodyJson : json::object();
    const json count = b.value("count", json());
    if (!count.is_number_integer() || count.get<qint64>() < 0 || count.get<qint64>() > 100000)
      return HttpAnswer::ofJson({{"message", "count must be an integer from 0 to 100000"}}, 400);
    const int n = int(count.get<qint64>());
    const int offlineEvery = b.value("offlineEvery", json(0)).is_number_integer() ? b.value("offlineEvery", 0) : 0;
    // A length that is missing or not an integer becomes 0, which leaves the names unpadded;
    // larger ones stop at 500. Padding adds five characters at a time, so a name may end slightly
    // longer than asked: 16 characters with a length of 20 become 21.
    const int nameLength = std::clamp(b.value("nameLength", json(0)).is_number_integer() ? b.value("nameLength", 0) : 0, 0, 500);
    if (n == 0) {
      // Removing the key is what brings the fixture's staff back, since servedStaff looks for an
      // object under it.
      s.data.erase("staff");
      return HttpAnswer::ofJson({{"staff", servedStaff(s).size()}});
    }
    s.data["staff"] = generatedStaff(s, n, std::max(0, offlineEvery), nameLength);
    return HttpAnswer::ofJson({{"staff", s.data["staff"].size()}});
  });

  r.control("GET", "visitors", [](const Request&, State& s) { return HttpAnswer::ofJson(onSiteNow(s)); });
  // A visitor comes to the site: a mini-CRM client by "contactId" (name, number, visitor id and contact
  // from the client) and/or the row's own keys; "live" (default true) pushes the "live" event.
  r.control("POST", "visitors/arrive", [](const Request& req, State& s) {
    const json b = req.bodyJson.is_object() ? req.bodyJson : json::object();
    // The row is built in three layers, each over the one before: these defaults, then the
    // mini-CRM client's data, then the keys of the body. A request can thus name a client and
    // still override, say, the number.
    json row = {{"fio", nullptr}, {"fullName", nullptr}, {"userfield", ""}, {"pages", "demo.local/"},
                {"current_page", "https://demo.local/"}, {"client_id", ""}, {"session_duration", 0}, {"zvotlContactId", nullptr}};
    if (b.contains("contactId")) {
      const json* client = b["contactId"].is_number_integer() ? findClient(s, 1001, QString::number(b["contactId"].get<qint64>())) : nullptr;
      if (!client) return HttpAnswer::ofJson({{"message", "contactId names no mini-CRM client"}}, 400);
      row["fio"] = (*client)["fullName"];
      for (const json& d : (*client)["contactDirections"])
        if (d["type"] == "phone") {
          // The first phone in the client's list is taken; a client without one keeps the empty
          // "userfield".
          row["userfield"] = d["value"];
          break;
        }
      // A client without a stored visitor id gets one made from its own id, so it is the same at
      // each arrival: client 7 is "GA1.2.visitor.7" again on the next visit.
      row["client_id"] = (*client)["googleClientId"].is_string() ? (*client)["googleClientId"] : json("GA1.2.visitor." + std::to_string((*client)["id"].get<qint64>()));
      row["zvotlContactId"] = (*client)["id"];
    }
    for (const char* k : {"fio", "fullName", "userfield", "pages", "current_page", "client_id", "session_duration", "zvotlContactId"})
      if (b.contains(k)) row[k] = b[k];
    // Checked after all three layers, since the body may put any type into these keys. The
    // arithmetic on "session_duration" below and the texts in the "live" event depend on it.
    if (!row["userfield"].is_string() || !row["client_id"].is_string() || !row["session_duration"].is_number_integer())
      return HttpAnswer::ofJson({{"message", "userfield and client_id are texts, session_duration an integer"}}, 400);
    json& visitors = onSiteNow(s);
    std::string key = b.value("key", std::string());
    // A key given in the body is used as it is and replaces a visitor already stored under it; the
    // counter moves only when a key has to be made.
    if (key.empty()) {
      const qint64 n = s.data["onSiteNext"].get<qint64>();
      s.data["onSiteNext"] = n + 1;
      key = "visitor_" + std::to_string(n);
    }
    // A visitor who arrives with a session of 120 seconds is recorded as having come two minutes
    // ago, so the arrival time agrees with the duration in the same row.
    row["arrivedAt"] = nowSecs() - row["session_duration"].get<qint64>();
    visitors[key] = row;
    int sent = 0;
    // The event consists of the visitor id alone, so there is nothing to push for a visitor
    // without one; "sent" then stays 0.
    if (b.value("live", true) && !qs(row["client_id"]).isEmpty()) {
      const json frame = {{"eventid", "live"}, {"text", {{"data", {{"clientId", row["client_id"]}}}}}};
      sent = s.send(QStringLiteral("notify"), QString::fromStdString(frame.dump()));
    }
    return HttpAnswer::ofJson({{"key", key}, {"visitor", row}, {"sent", sent}});
  });
  // A visitor leaves: by "key" or by "client_id".
  r.control("POST", "visitors/leave", [](const Request& req, State& s) {
    const json b = req.bodyJson.is_object() ? req.bodyJson : json::object();
    json& visitors = onSiteNow(s);
    // Keys are gathered first and erased afterwards, because erasing inside the loop would
    // invalidate its iterators. Several visitors may share a "client_id", and then all of them
    // leave.
    std::vector<std::string> gone;
    for (auto& [k, v] : visitors.items())
      if ((b.contains("key") && b["key"] == k) || (b.contains("client_id") && b["client_id"] == v["client_id"])) gone.push_back(k);
    for (const std::string& k : gone) visitors.erase(k);
    return HttpAnswer::ofJson({{"left", gone.size()}});
  });
  r.control("POST", "visitors/clear", [](const Request&, State& s) {
    onSiteNow(s) = json::object();
    return HttpAnswer::ofJson({{"ok", true}});
  });

  // A call ends: it joins the calls list (and, when missed, the missed calls) at this moment.
  r.control("POST", "calls/add", [](const Request& req, State& s) {
    const json b = req.bodyJson.is_object() ? req.bodyJson : json::object();
    const std::string type = b.value("call_type", std::string());
    static const std::set<std::string> types = {"in", "out", "transitin", "transitout", "callback", "internal"};
    if (!types.count(type)) return HttpAnswer::ofJson({{"message", "call_type is in, out, transitin, transitout, callback or internal"}}, 400);
    const std::string extension = b.value("extension", std::string("101"));
    const bool outgoing = type == "out" || type == "transitout" || type == "internal";
    const std::string number = b.value("number", std::string());
    json call = {{"extension", extension},
                 {"caller", b.value("caller", outgoing ? extension : number)},
                 {"dst", b.value("dst", outgoing ? number : extension)},
                 {"call_type", type},
                 {"disposition", b.value("disposition", std::string("ANSWERED"))},
                 {"billsec", b.value("billsec", 0)},
                 {"client_id", b.value("client_id", std::string())},
                 {"scheme_name", b.value("scheme_name", std::string())}};
    // Copied only when present. callsNow takes the presence of the key as the sign that the name
    // is already known, so storing an empty default here would switch off its mini-CRM lookup.
    if (b.contains("client_name")) call["client_name"] = b["client_name"];
    if (b.contains("zvotl_contact_id")) call["zvotl_contact_id"] = b["zvotl_contact_id"];
    // "minutesAgo" shifts the moment once and is not stored: 10 puts the call 600 seconds before
    // now, and it stays at that time in later answers, unlike the fixture's calls.
    call["addedAt"] = nowSecs() - b.value("minutesAgo", qint64(0)) * 60;
    servedCalls(s).push_back(call);
    return HttpAnswer::ofJson({{"call", call}});
  });
  // No calls at all (the empty lists) until calls are added or the service is reset.
  r.control("POST", "calls/clear", [](const Request&, State& s) {
    servedCalls(s) = json::array();
    return HttpAnswer::ofJson({{"ok", true}});
  });
}
