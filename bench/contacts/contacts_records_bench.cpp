// Reading the service's answers into records: one page of 50 mini-CRM clients
// and a call-history list of 500 calls, from the answer's text (parse and
// read) and from already parsed JSON (read only).
#include <QFile>
#include <benchmark/benchmark.h>

#include "data_providers/call_history_data_provider.h"
#include "data_providers/mini_crm_api_data_provider.h"

using json = nlohmann::ordered_json;

namespace {

// Builds two answers of the service from the demo fixtures and times how the data providers turn
// them into records. Each answer is measured twice: the text runs parse inside the timed loop,
// while the JSON runs parse once beforehand, so the gap between a pair is the cost of parsing. A
// fixture that can't be opened throws and ends the run.
json demo(const char* name) {
  const QString root = qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR") ? QStringLiteral(VOXLINE_SOURCE_DIR_DEFAULT)
                                                                         : qEnvironmentVariable("VOXLINE_SOURCE_DIR");
  QFile f(root + QStringLiteral("/service/fixtures/demo/%1.json").arg(name));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no demo fixture");
  return json::parse(f.readAll().toStdString());
}

// The first page of the demo clients as the mini-CRM answers it.
std::string clientsPage() {
  json members = json::array();
  // The named copy keeps the clients alive through the loop, since the object demo() returns is
  // gone after this statement.
  const json clients = demo("minicrm")["clients"];
  for (const json& c : clients) {
    // A fixture with fewer than 50 clients gives a shorter page, while the total below stays 120.
    if (members.size() == 50) break;
    members.push_back(c);
  }
  return json{{"@context", "/api/contexts/Contact"}, {"@id", "/api/contacts"}, {"@type", "hydra:Collection"},
              {"hydra:totalItems", 120}, {"hydra:member", members},
              {"hydra:view", {{"@id", "/api/contacts?itemsPerPage=50&page=1"}, {"hydra:next", "/api/contacts?itemsPerPage=50&page=2"}}}}
      .dump();
}

// 500 calls in the calls-list form, made from the demo week.
std::string callsList() {
  const json week = demo("calls")["calls"];
  json out = json::array();
  // Goes round the week as often as needed: with 70 calls in it, i = 70 takes the first again. The
  // week must hold at least one call, as its size is the divisor.
  for (std::size_t i = 0; out.size() < 500; ++i) {
    const json& c = week[i % week.size()];
    // Minutes run from 10 to 59, so they need no zero padding, and start over at i = 50. The keys
    // read from c must exist, because a const lookup adds none.
    out.push_back({{"client_id", c["client_id"]}, {"calldate", "2026-12-15 10:" + std::to_string(10 + i % 50) + ":00"},
                   {"caller", c["caller"]}, {"dst", c["dst"]}, {"disposition", c["disposition"]}, {"billsec", c["billsec"]},
                   {"call_type", c["call_type"]}, {"client_name", i % 3 ? "Олена Коваленко" : ""}, {"zvotl_contact_id", i % 3 ? 17 : 0}});
  }
  return out.dump();
}

void BM_ClientsPageFromText(benchmark::State& state) {
  const std::string text = clientsPage();
  for (auto _ : state) {
    ClientsData page = MiniCrmAPIDataProvider::readClientsPage(json::parse(text), 1);
    benchmark::DoNotOptimize(page);
  }
  // Counts the JSON text's bytes, so the report also gives a throughput.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ClientsPageFromText)->Unit(benchmark::kMicrosecond);

void BM_ClientsPageFromJson(benchmark::State& state) {
  // Parsed outside the loop, so the iterations share one document and time only the reading.
  const json parsed = json::parse(clientsPage());
  for (auto _ : state) {
    ClientsData page = MiniCrmAPIDataProvider::readClientsPage(parsed, 1);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_ClientsPageFromJson)->Unit(benchmark::kMicrosecond);

void BM_CallsListFromText(benchmark::State& state) {
  const std::string text = callsList();
  for (auto _ : state) {
    QList<MyCall> calls = CallHistoryDataProvider::readMyCalls(json::parse(text));
    benchmark::DoNotOptimize(calls);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CallsListFromText)->Unit(benchmark::kMicrosecond);

void BM_CallsListFromJson(benchmark::State& state) {
  const json parsed = json::parse(callsList());
  for (auto _ : state) {
    QList<MyCall> calls = CallHistoryDataProvider::readMyCalls(parsed);
    benchmark::DoNotOptimize(calls);
  }
}
BENCHMARK(BM_CallsListFromJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
