/*
 * Answers questions about the page's arguments, a variant of the add, edit and create forms. What
 * the forms share is read through their common base or by visiting each one; what belongs to a
 * single form is looked up with get_if and is nullopt for the others.
 */
#include "contact_page_client_action_args.h"

#include "app/app_logs.h"

namespace {
// Inherits from several lambdas and joins their call operators into one overload set, so
// std::visit picks the lambda by the form's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the lambda types be deduced from the braces, as they cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

const AbstractContactPageClientActionArgs& contactPageBaseArgs(const ContactPageClientActionArgs& args) {
  // The written return type matters: plain deduction would return a copy, and the reference handed
  // out would dangle. The result lives only as long as `args`.
  return std::visit([](const auto& a) -> const AbstractContactPageClientActionArgs& { return a; }, args);
}

std::optional<qint64> contactPageContactId(const ContactPageClientActionArgs& args) {
  // std::visit needs one return type from all the lambdas, so a plain id is wrapped in an optional
  // here.
  return std::visit(Overloaded{[](const AddContactPageClientActionArgs& a) -> std::optional<qint64> { return a.contactId; },
                               [](const EditContactPageClientActionArgs& a) -> std::optional<qint64> { return a.contactId; },
                               [](const CreateContactPageClientActionArgs& a) { return a.client.id; }},
                    args);
}

std::optional<Client> contactPageClient(const ContactPageClientActionArgs& args) {
  if (const auto* c = std::get_if<CreateContactPageClientActionArgs>(&args)) return c->client;
  return std::nullopt;
}

std::optional<ClientContact> contactPageContact(const ContactPageClientActionArgs& args) {
  if (const auto* a = std::get_if<AddContactPageClientActionArgs>(&args)) return a->contact;
  return std::nullopt;
}

bool contactPageIsDisabledSave(const ContactPageClientActionArgs& args) { return contactPageBaseArgs(args).isDisabledSave; }

std::optional<QString> contactPageNumber(const ContactPageClientActionArgs& args) {
  // The contact's value is passed on even when it is an empty string, so callers must test for
  // empty as well as for nullopt.
  return std::visit(Overloaded{[](const AddContactPageClientActionArgs& a) -> std::optional<QString> { return a.contact.value; },
                               [](const EditContactPageClientActionArgs& a) { return a.number; },
                               [](const CreateContactPageClientActionArgs& a) -> std::optional<QString> {
                                 // A new client without a main phone has no number: this is logged
                                 // as an error and answered with nullopt.
                                 if (const auto phone = a.client.getMainPhone()) return phone->value;
                                 AppLogs::e(QStringLiteral("ContactPageClientActionView"), QStringLiteral("_getNumberFromArgs"));
                                 return std::nullopt;
                               }},
                    args);
}

bool contactPageIsCreate(const ContactPageClientActionArgs& args) {
  return std::holds_alternative<CreateContactPageClientActionArgs>(args);
}
