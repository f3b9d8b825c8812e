#pragma once
// Owns the one SIP user agent of the run: builds its settings from the stored
// user and settings at every start, starts and stops it, places calls and
// hands out the media options incoming calls are answered with.
#include <QString>
#include <QStringList>

#include <memory>

#include "sip/user_agent.h"

class SettingsDataProvider;
class UserDataProvider;

class SIPUARepository {
 public:
  SIPUARepository(std::shared_ptr<SettingsDataProvider> settings, std::shared_ptr<UserDataProvider> user,
                  sip::MediaEngine* media = nullptr);
  ~SIPUARepository();

  // Starts an agent with fresh settings and the listener; with one running only logs.
  void connect(sip::UserAgentListener* listener);
  // Removes the listener, unregisters, stops and forgets the agent; never throws.
  void dispose(sip::UserAgentListener* listener);
  bool isRegistered() const;
  bool isRunning() const { return _ua != nullptr; }

  // Throw while no agent runs. A call while the transport is down answers none.
  std::shared_ptr<sip::Call> callTo(const QString& number);
  std::shared_ptr<sip::Call> callToSpy(const QString& spyId);
  sip::MediaOptions getCallOptions() const;
  // The user shows the intent to call (the dial pad shown or typed into, a
  // call button hovered or pressed, a contact opened): the media engine
  // gathers an offer now, so that the INVITE of the call that follows leaves
  // at once. Nothing while no agent runs; never throws.
  void prepareCall();

  // The settings the next start uses (exposed for tests and the debug page).
  sip::UserAgentSettings buildSetting() const;
  static QString normalizeStunServer(const QString& server);
  // How long a transfer the far end accepted may wait for its outcome; 0 (the start): the agent's own
  // default. Taken at the next start (tests shorten it).
  void setTransferTimeoutSeconds(int seconds) { _transferTimeoutSeconds = seconds; }
  // The running agent, or none (tests and diagnostics).
  sip::UserAgent* agent() const { return _ua.get(); }

 private:
  void requireAgent() const;

  std::shared_ptr<SettingsDataProvider> _settings;
  std::shared_ptr<UserDataProvider> _user;
  sip::MediaEngine* _media;
  std::unique_ptr<sip::UserAgent> _ua;
  sip::UserAgentListener* _listener = nullptr;
  QStringList _iceServers;
  int _transferTimeoutSeconds = 0;
};
