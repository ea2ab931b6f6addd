#ifndef SQL_TRANSACTION_H_
#define SQL_TRANSACTION_H_

namespace sql {

class Connection;

// A transaction scoped to this object: rolled back on destruction unless
// committed. Nests on the connection's transaction counter.
class Transaction {
 public:
  explicit Transaction(Connection* connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool is_open() const { return is_open_; }

  bool Begin();
  void Rollback();
  bool Commit();

 private:
  Connection* connection_;
  bool is_open_ = false;
};

}  // namespace sql

#endif  // SQL_TRANSACTION_H_
