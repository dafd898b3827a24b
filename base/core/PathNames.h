// The one place where paths are taken apart and put together as text: folder, file name, extension, joining,
// and quoting for a command line. A path is 8-bit or 16-bit text with '\' or '/' between its components, and may
// begin with a drive ("C:") or a network root ("\\server\share"). Only the last component has an extension, so a
// dot in a folder's name ("C:\Users\j.smith", "Lecciones.v2") never starts one.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace base {

namespace path_detail {

template <class C>
constexpr bool IsSeparator(C c) { return c == C('\\') || c == C('/'); }

// A drive letter followed by a colon.
template <class C>
constexpr bool HasDrive(std::basic_string_view<C> p) {
    return p.size() >= 2 && p[1] == C(':') && ((p[0] >= C('A') && p[0] <= C('Z')) || (p[0] >= C('a') && p[0] <= C('z')));
}

template <class C>
constexpr size_t NameStart(std::basic_string_view<C> p) {
    for (size_t i = p.size(); i > 0; --i)
        if (IsSeparator(p[i - 1])) return i;
    return HasDrive(p) ? 2 : 0;
}

template <class C>
constexpr size_t ExtensionDot(std::basic_string_view<C> p) {
    const size_t name = NameStart(p);
    const size_t dot = p.rfind(C('.'));
    return dot == std::basic_string_view<C>::npos || dot < name ? p.size() : dot;
}

template <class C>
constexpr std::basic_string_view<C> Folder(std::basic_string_view<C> p) {
    const size_t name = NameStart(p);
    size_t end = name;
    while (end > 0 && IsSeparator(p[end - 1])) --end;
    // A root keeps its separator: "C:\" and "\" name folders, "C:" and "" do not.
    const size_t root = HasDrive(p) ? 2 : 0;
    if (end <= root) return p.substr(0, name > root ? root + 1 : name);
    return p.substr(0, end);
}

template <class C>
std::basic_string<C> Join(std::basic_string_view<C> folder, std::basic_string_view<C> name) {
    std::basic_string<C> out(folder);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    if (!out.empty() && !IsSeparator(out.back()) && !(out.size() == 2 && HasDrive(folder))) {
        // The folder's own kind of separator: a host path stays a host path.
        const bool forward = folder.find(C('/')) != std::basic_string_view<C>::npos &&
                             folder.find(C('\\')) == std::basic_string_view<C>::npos;
        out.push_back(forward ? C('/') : C('\\'));
    }
    out.append(name);
    return out;
}

// The rules by which a Windows program splits its command line into arguments: quotes around an argument
// that is empty or holds a blank, a tab or a quote; a backslash doubled where it stands before a quote.
template <class C>
std::basic_string<C> QuoteArgument(std::basic_string_view<C> arg) {
    bool plain = !arg.empty();
    for (C c : arg)
        if (c == C(' ') || c == C('\t') || c == C('\n') || c == C('\v') || c == C('"')) plain = false;
    if (plain) return std::basic_string<C>(arg);
    std::basic_string<C> out(1, C('"'));
    size_t backslashes = 0;
    for (C c : arg) {
        if (c == C('\\')) {
            ++backslashes;
            continue;
        }
        out.append(c == C('"') ? backslashes * 2 + 1 : backslashes, C('\\'));
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, C('\\'));
    out.push_back(C('"'));
    return out;
}

}  // namespace path_detail

// Each helper takes 8-bit, wide or 16-bit text: a string, a view or a literal. What comes back as a view
// points into the argument.
template <class S>
constexpr auto PathView(const S& p) {
    using T = std::decay_t<S>;
    if constexpr (std::is_pointer_v<T>) return std::basic_string_view<std::remove_cv_t<std::remove_pointer_t<T>>>(p);
    else return std::basic_string_view<typename T::value_type>(p);
}

// The last component: what follows the last separator (or a drive's colon).
template <class S>
constexpr auto FileNameOf(const S& p) {
    const auto v = PathView(p);
    return v.substr(path_detail::NameStart(v));
}

// The folder that holds the last component, without the separator after it; a root keeps its own ("C:\").
template <class S>
constexpr auto FolderOf(const S& p) { return path_detail::Folder(PathView(p)); }

// The last component's extension without its dot; empty when that name has no dot.
template <class S>
constexpr auto ExtensionOf(const S& p) {
    const auto v = PathView(p);
    const size_t dot = path_detail::ExtensionDot(v);
    return dot < v.size() ? v.substr(dot + 1) : decltype(v)();
}

template <class S>
constexpr bool HasExtension(const S& p) {
    const auto v = PathView(p);
    return path_detail::ExtensionDot(v) < v.size();
}

// The path without the last component's extension and its dot.
template <class S>
constexpr auto WithoutExtension(const S& p) {
    const auto v = PathView(p);
    return v.substr(0, path_detail::ExtensionDot(v));
}

// The path with the last component's extension replaced, or added; `extension` without its dot.
template <class S, class E>
auto WithExtension(const S& p, const E& extension) {
    const auto v = WithoutExtension(p);
    std::basic_string<typename decltype(v)::value_type> out(v);
    out.push_back('.');
    out.append(PathView(extension));
    return out;
}

// `name` inside `folder`, with one separator between them.
template <class S, class N>
auto JoinPath(const S& folder, const N& name) { return path_detail::Join(PathView(folder), PathView(name)); }

// One argument of a Windows command line, quoted where it needs to be.
template <class S>
auto QuoteArgument(const S& arg) { return path_detail::QuoteArgument(PathView(arg)); }

// One word of a POSIX shell command (the host tools' and tests' commands): in single quotes, each quote of its
// own closed, escaped and opened again.
inline std::string ShellQuote(std::string_view arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

}  // namespace base
