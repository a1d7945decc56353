#pragma once
// The translation runtime: one user-interface language for the whole process, a default
// text domain per program and extra domains, each a GNU .mo catalog found at
// <locale folder>/<language>/LC_MESSAGES/<domain>.mo.
//
// A text is looked up in the default domain first, then in the extra domains in the order in
// which they were added. A missing catalog means "no translation"; a damaged one is ignored.
// UseLanguage installs the lookup behind Translate(), so every text of the suite goes through it.

#include <QString>
#include <QStringList>

// The folder that holds the language folders; by default "locale" beside the program. The
// frame's start-up sets it to the one its data look-up finds (beside or installed).
void SetLocaleDir(const QString& dir);
QString LocaleDir();

// The program's own domain; by default the program file's base name.
void SetTextDomain(const QString& domain);
QString TextDomain();
// An extra domain in which texts are looked up after the default one.
void AddExtraDomain(const QString& domain);
QStringList ExtraDomains();

// Chooses the language ("de", "pt_BR", ...), drops every loaded catalog and installs the
// lookup behind Translate(). A regional code falls back to its two-letter language.
void UseLanguage(const QString& language);
QString CurrentLanguage();

// The translation of text in the default and extra domains, or text itself.
QString GetText(const QString& text);
// The form of a counted text for count, chosen by the Plural-Forms rule of the catalog that
// translates singular; singular for 1 and plural otherwise where no catalog does, or where
// the catalog's rule is damaged or names a form it lacks.
QString NGetText(const QString& singular, const QString& plural, unsigned long count);
// The translation of text in one domain only (the default domain when domain is empty).
QString DGetText(const QString& domain, const QString& text);

// Forgets language, domains and catalogs and restores untranslated texts.
void ResetTranslation();
