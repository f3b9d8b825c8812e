#pragma once
// The suite of the contact pages' view tests: the real telephony state
// machine registered through the local Kamailio (its suite), Olena's account
// of project 1001 (the mini-CRM without a CRM integration), a navigator with a
// stand-in page of the main window, the main window's view context, and the
// helpers that click, type and look as the user does.
#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "../callscreen/call_test_context.h"
#include "../contacts/contacts_suite.h"
#include "../telephony/telephony_suite.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_book/contact_book_model.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "bloc/contact_page_client_action/contact_page_model.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "models/qml_values.h"
#include "repositories/contact_book_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "ui/app_links.h"
#include "ui/helpers.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;


// Olena's account 1001 of the sign-in fixture (the mini-CRM's API token, no CRM integration).
struct DemoUser : ContactsSuite {
  using ContactsSuite::demoUser;
};

inline json newDirection(const std::string& value, const char* type = "phone") {
  return {{"value", value}, {"name", "work"}, {"@type", "ContactDirections"}, {"type", type}};
}

class ContactCardViews : public TelephonySuite {
 protected:
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    TelephonySuite::SetUpTestSuite();
    bloc::registerQmlTypes();
    i18n::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
    ContactBookBloc::registerFactory();
  }

  void SetUp() override {
    TelephonySuite::SetUp();
    service->reset();
    service->clearRules();
    // Olena's account of project 1001 (mini-CRM, no CRM integration) on the suite's SIP line 101.
    const User sip = *RepositoryList::instance().userRepository().getUser();
    User u = DemoUser::demoUser();
    u.zvxSip = sip.zvxSip;
    u.zvxPassword = sip.zvxPassword;
    u.registrationServer = sip.registrationServer;
    u.host = QStringLiteral("alpha.voxline.local");
    RepositoryList::instance().userRepository().setUser(u);
    RepositoryList::instance().contactBookRepository().dispose();
    RepositoryList::instance().telephonyDataStoreRepository().clear();
    i18n::Translations::instance().attach(&engine);
    alerts = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
    openBloc();
    context.voipBloc = bloc.get();
    window.resize(400, 710);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { objectName: \"nav\"; transitionMs: 0; routes: ({ \"StandInPage\": \"qrc:/Voxline/Ui/ComingSoonPage.qml\" }) }", QUrl("qrc:/card_test.qml"));
    nav = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(nav) << c.errorString().toStdString();
    nav->setParentItem(window.contentItem());
    nav->setSize(window.size());
    context.navigator = nav;
    // The page the contact pages are pushed over (the main window's, here a stand-in page of the test's own).
    push("StandInPage", {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    book.reset();
    delete nav;
    nav = nullptr;
    spin(50);
    service->clearRules();
    TelephonySuite::TearDown();
  }

  bool push(const QString& route, QVariantMap args) {
    bool ok = false;
    QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(bool, ok), Q_ARG(QString, route), Q_ARG(QVariantMap, args),
                              Q_ARG(QJSValue, QJSValue()));
    spin(100);
    return ok;
  }
  QVariant ctx() { return QVariant::fromValue<QObject*>(&context); }
  QQuickItem* top() const { return nav->property("currentItem").value<QQuickItem*>(); }
  int depth() const { return nav->property("depth").toInt(); }
  QString currentRoute() const { return nav->property("currentRoute").toString(); }
  ContactPageModel* pageModel() const {
    return top() ? qobject_cast<ContactPageModel*>(top()->property("model").value<QObject*>()) : nullptr;
  }

  QQuickItem* findAnywhere(const QString& name) {
    QQuickItem* root = window.contentItem();
    while (root->parentItem()) root = root->parentItem();
    return testing_support::findVisible(root, name);
  }
  bool visibleItem(const QString& name) { return findAnywhere(name) != nullptr; }
  QQuickItem* findIn(const QString& outer, const QString& name) {
    QQuickItem* o = findAnywhere(outer);
    return o ? testing_support::findVisible(o, name) : nullptr;
  }
  bool waitVisible(const QString& name, int ms = 15000) { return waitUntil([&] { return visibleItem(name); }, ms); }
  void clickItem(QQuickItem* i) {
    ASSERT_TRUE(i);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    spin(80);
  }
  void click(const QString& name) {
    QQuickItem* i = nullptr;
    ASSERT_TRUE(waitUntil([&] { i = findAnywhere(name); return i != nullptr; }, 5000)) << name.toStdString();
    clickItem(i);
  }
  void longPress(const QString& name) {
    QQuickItem* i = findAnywhere(name);
    ASSERT_TRUE(i) << name.toStdString();
    const QPoint at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, at);
    spin(1200);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    spin(80);
  }
  // Types into a field as the user does: a click to focus, then the keys (replacing what it held).
  void type(const QString& field, const QString& text) {
    click(field);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(&window, Qt::Key_Delete);
    else
      for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
    spin(80);
  }
  QString textOf(const QString& name) {
    QQuickItem* i = findAnywhere(name);
    return i ? i->property("text").toString() : QStringLiteral("<none: %1>").arg(name);
  }
  bool enabled(const QString& name) {
    QQuickItem* i = findAnywhere(name);
    return i && i->isEnabled();
  }
  // The key of the n-th row of a direction list of the open page.
  QString directionKey(const char* list, int n) {
    auto* m = pageModel() ? qobject_cast<KeyedListModel*>(pageModel()->property(list).value<QObject*>()) : nullptr;
    return m && n < m->count() ? m->keys().value(n) : QString();
  }
  QString lastAlert() const { return alerts->isEmpty() ? QString() : alerts->last().value(1).toString(); }
  bool sawAlert(const QString& text) const {
    for (const auto& a : *alerts)
      if (a.value(1).toString() == text) return true;
    return false;
  }
  json lastWrite(const QString& path) {
    const auto r = service->requests(path);
    return r.empty() ? json() : r.back();
  }

  void screenshots(const QString& name) {
    for (int width : {320, 400, 600}) {
      window.resize(width, 710);
      nav->setSize(window.size());
      spin(300);
      testing_support::saveScreenshot(window, QString("contactcard_%1_%2").arg(name).arg(width));
      const QStringList clipped = testing_support::clippedTexts(window).filter(QRegularExpression("^(?!.*clipped by QQuick(ListView|Flickable))"));
      EXPECT_EQ(clipped.join("\n").toStdString(), "") << name.toStdString() << " at " << width;
    }
    window.resize(400, 710);
    nav->setSize(window.size());
    spin(100);
  }

  // A stored client made through the mini-CRM, as another device would.
  // Direction names in list order, phones first ("work" for those not named).
  Client storeClient(const QString& name, const QStringList& phones, const QStringList& emails = {},
                     const QStringList& names = {}) {
    QList<TextFieldData> fields;
    auto add = [&](ClientContactType t, const QString& v) {
      TextFieldData f;
      f.controller->text = v;
      f.id = fields.size() + 1;
      f.type = t;
      f.name = names.value(fields.size(), QStringLiteral("work"));
      f.isNew = true;
      fields << f;
    };
    for (const QString& p : phones) add(ClientContactType::phone, p);
    for (const QString& e : emails) add(ClientContactType::email, e);
    return testing_support::run(RepositoryList::instance().miniCrmRepository().saveClient(fields, std::nullopt, name));
  }

  // The book in main mode under the pages, for the card's removal (its machine removes).
  QQuickItem* openBook() {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.ContactBook\nContactBookView { main: true }", QUrl("qrc:/card_test_book.qml"));
    auto* item = qobject_cast<QQuickItem*>(c.createWithInitialProperties({{"callerContext", ctx()}}));
    EXPECT_TRUE(item) << c.errorString().toStdString();
    if (!item) return nullptr;
    item->setParentItem(top());
    item->setSize(nav->size());
    book.reset(item);
    EXPECT_TRUE(waitUntil([&] {
      auto* b = book->property("bloc").value<QObject*>();
      return b && b->property("stateName").toString() == "ContactBookLoadedState";
    }, 15000));
    return item;
  }
  QObject* openSheet(const char* file, const QVariantMap& props) {
    return openSheetAt(QUrl(QStringLiteral("qrc:/Voxline/ContactBook/%1.qml").arg(file)), props);
  }
  QObject* openSheetAt(const QUrl& url, const QVariantMap& props) {
    QQmlComponent c(&engine, url);
    QVariantMap p = props;
    p.insert("parent", QVariant::fromValue<QObject*>(top()));
    QObject* s = c.createWithInitialProperties(p);
    EXPECT_TRUE(s) << c.errorString().toStdString();
    if (!s) return nullptr;
    // Closing destroys it, as a sheet made in QML.
    QQmlEngine::setObjectOwnership(s, QQmlEngine::JavaScriptOwnership);
    QMetaObject::invokeMethod(s, "open");
    spin(200);
    return s;
  }

  QQmlEngine engine;
  QQuickWindow window;
  CallTestContext context;
  QQuickItem* nav = nullptr;
  std::unique_ptr<QQuickItem> book;
  std::unique_ptr<QSignalSpy> alerts;
};

