-- wrk: the results page's country list, 30 lines, as the game asks for it.
wrk.method = "POST"
wrk.body = "table=useFerrolane&limit=30&country=US"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
