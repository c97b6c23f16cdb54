#pragma once

// The search mode and the collection the user picks; the engines' requests and the readers' markers differ by them.
enum class SearchMode { Any, All, Exact };
enum class Collection { WebPages = 0, UsenetArticles = 1 };
